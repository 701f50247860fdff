/*
 * Joins the stored satellite with the current site and passes the three angles on to SatCalcul, so
 * the panels share one set of inputs.
 */
#include "tools/PointingInputs.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/ParametreScript.hpp"
#include "geometry/SatCalcul.hpp"

namespace dovrel {

std::optional<PointingInputs> PointingInputs::chosen(Preferences& preferences) {
    const std::optional<float> satellite = ChosenSatellite::signedLongitude(preferences);
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    // One missing half voids the whole, so callers test a single optional.
    if (!satellite || !site) {
        return std::nullopt;
    }
    // Positional: reordering the struct's three doubles would still compile and mix them up.
    return PointingInputs{site->latitude, site->longitude, static_cast<double>(*satellite)};
}

float PointingInputs::azimuth() const {
    return SatCalcul::getAzimuth(siteLatitude, siteLongitude, satLongitude);
}

float PointingInputs::elevation() const {
    return SatCalcul::getElevation(siteLatitude, siteLongitude, satLongitude);
}

float PointingInputs::skew() const {
    return SatCalcul::getSkew(siteLatitude, siteLongitude, satLongitude);
}

} // namespace dovrel
