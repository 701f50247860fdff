/*
 * Builds the marker texts from a satellite record or from the three fields of a favourites entry,
 * both through join, so that the two kinds of marker read alike.
 */
#include "skyview/SatelliteLabel.hpp"

#include "catalogue/SatelliteCatalogue.hpp"
#include "core/ChosenSatellite.hpp"
#include "geometry/NumberText.hpp"

namespace dovrel {

std::string SatelliteLabel::chosenKey(Preferences& preferences) {
    const std::optional<Satellite> chosen = ChosenSatellite::read(preferences);
    return chosen ? SatelliteCatalogue::entryText(*chosen) : std::string();
}

std::optional<std::string> SatelliteLabel::chosenLabel(Preferences& preferences) {
    const std::optional<Satellite> chosen = ChosenSatellite::read(preferences);
    if (!chosen) {
        return std::nullopt;
    }
    return label(*chosen);
}

std::string SatelliteLabel::label(const Satellite& satellite) {
    // join takes views, so the number's text is held in a local that lives until join has copied
    // it.
    const std::string longitude = formatGeneral(satellite.longitude);
    return join({satellite.name, longitude, satellite.orientation});
}

std::string SatelliteLabel::join(const std::array<std::string_view, 3>& fields) {
    std::string text(fields[0]);
    text += ' ';
    text += fields[1];
    text += ' ';
    text += fields[2];
    return text;
}

} // namespace dovrel
