/*
 * Fills the satellite information panel whenever it becomes active, from the satellite in the
 * preferences and the site in ParametreScript::centerLocation. SatCalcul supplies the angles, and
 * two optional lines are derived from the azimuth. The values are a snapshot: a site that changes
 * while the panel is open is shown only at the next activation.
 */
#include "sitemap/SatInfosScript.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/MagneticAzimuthText.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SunAzimuthTimeText.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "platform/Preferences.hpp"
#include "platform/Services.hpp"
#include "platform/System.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "sitemap/SitePositionText.hpp"

namespace dovrel {

void SatInfosScript::bind(Binder& binder) {
    binder.field("positionText", positionText);
    binder.field("infoSatText", infoSatText);
    binder.field("elevationText", elevationText);
    binder.field("azumitText", azumitText);
    binder.field("polarisationText", polarisationText);
    binder.field("captionsText", captionsText, Need::Optional);
    binder.field("magneticText", magneticText, Need::Optional);
    binder.field("sunTimeText", sunTimeText, Need::Optional);
}

void SatInfosScript::created() {
    if (captionsText != nullptr && ParametreScript::language != "Fr") {
        captionsText->text =
            ParametreScript::getString(runtime().services(), "ElevationAzimutPolarisation");
    }
}

void SatInfosScript::becameActive() {
    Preferences& preferences = runtime().services().preferences;
    const std::optional<float> satellite = ChosenSatellite::signedLongitude(preferences);
    // Satellite and site are both needed for the angles. If either is missing, the labels keep
    // whatever they held before.
    if (!satellite || !ParametreScript::centerLocation) {
        return;
    }
    const GoogleMapLocation& site = *ParametreScript::centerLocation;
    positionText->text = sitePositionText(site);
    // Shows the stored longitude with its side, as in "HB 13°E"; the calculations below take the
    // signed longitude instead.
    infoSatText->text = preferences.getString(PreferenceKeys::satName) + " " +
                        formatGeneral(preferences.getFloat(PreferenceKeys::satLongitude)) + "°" +
                        preferences.getString(PreferenceKeys::satEW);
    const double lat = site.latitude;
    const double lon = site.longitude;
    const double sat = *satellite;
    elevationText->text = formatDegrees(SatCalcul::getElevation(lat, lon, sat));
    azumitText->text = formatDegrees(SatCalcul::getAzimuth(lat, lon, sat));
    polarisationText->text = formatDegrees(SatCalcul::getSkew(lat, lon, sat));
    // The helper may have no line to give. The label is then emptied and its object hidden, and
    // because the active state is set on every pass, a line hidden earlier comes back once there
    // is a value.
    if (magneticText != nullptr) {
        Services& services = runtime().services();
        const auto magnetic = MagneticAzimuthText::line(
            services, SatCalcul::getAzimuth(lat, lon, sat), lat, lon, services.system.today());
        magneticText->text = magnetic.value_or("");
        magneticText->object().setActive(magnetic.has_value());
    }
    if (sunTimeText != nullptr) {
        const auto sunTime = SunAzimuthTimeText::line(
            runtime().services(), SatCalcul::getAzimuth(lat, lon, sat), lat, lon);
        sunTimeText->text = sunTime.value_or("");
        sunTimeText->object().setActive(sunTime.has_value());
    }
}

} // namespace dovrel
