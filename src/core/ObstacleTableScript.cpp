/*
 * Fills the obstacle table in two stages. The captions are set once at creation, while
 * becameActive() works out the elevation from the stored satellite and the current site each time
 * and passes it to ObstacleTable::columns(). The result decides what is visible: the table, the
 * below-horizon line or neither.
 */
#include "core/ObstacleTableScript.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/InstallerTexts.hpp"
#include "core/ObstacleTable.hpp"
#include "core/ParametreScript.hpp"
#include "geometry/SatCalcul.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

#include <string>

namespace dovrel {

void ObstacleTableScript::bind(Binder& binder) {
    binder.field("m_Table", m_Table);
    binder.field("m_Title", m_Title);
    binder.field("m_DistanceCaption", m_DistanceCaption);
    binder.field("m_HeightCaption", m_HeightCaption);
    // The bound names count from 1 and the arrays from 0, so index 0 takes "m_Distance1" and
    // "m_Height1".
    for (std::size_t i = 0; i < m_Distance.size(); ++i) {
        binder.field("m_Distance" + std::to_string(i + 1), m_Distance[i]);
        binder.field("m_Height" + std::to_string(i + 1), m_Height[i]);
    }
    binder.field("m_BelowHorizon", m_BelowHorizon);
}

void ObstacleTableScript::created() {
    const Services& services = runtime().services();
    m_Title->text = InstallerTexts::text(services, "ObstacleTitle");
    m_DistanceCaption->text = InstallerTexts::text(services, "ObstacleDistance");
    m_HeightCaption->text = InstallerTexts::text(services, "ObstacleHeight");
    m_BelowHorizon->text = InstallerTexts::text(services, "ObstacleBelowHorizon");
}

void ObstacleTableScript::becameActive() {
    const Services& services = runtime().services();
    const std::optional<float> satellite = ChosenSatellite::signedLongitude(services.preferences);
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    // Stays empty both when an input is missing and when columns() finds no height, so the table
    // is hidden in either case.
    std::optional<ObstacleTable::Columns> columns;
    if (satellite && site) {
        columns = ObstacleTable::columns(services,
                                         SatCalcul::getElevation(site->latitude, site->longitude,
                                                                 static_cast<double>(*satellite)));
        // The line and the table exclude each other here; with an input missing, both are hidden.
        m_BelowHorizon->object().setActive(!columns);
    } else {
        m_BelowHorizon->object().setActive(false);
    }
    m_Table->setActive(columns.has_value());
    if (!columns) {
        return;
    }
    for (std::size_t i = 0; i < columns->size(); ++i) {
        m_Distance[i]->text = (*columns)[i].distance;
        m_Height[i]->text = (*columns)[i].height;
    }
}

} // namespace dovrel
