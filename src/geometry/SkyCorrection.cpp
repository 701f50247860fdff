/*
 * Gives the compass's signed azimuth error against a body's computed place, provided the
 * elevations agree.
 */
#include "geometry/SkyCorrection.hpp"

#include <cmath>

namespace dovrel {

std::optional<float> SkyCorrection::sightingError(const SkyPosition& body, float compassAzimuth,
                                                  float sightedElevation) {
    if (std::fabs(static_cast<double>(sightedElevation) - body.elevation) >
        static_cast<double>(elevationTolerance)) {
        return std::nullopt;
    }
    // The difference goes the short way round: compass 2 against a body at 350 gives +12, not
    // -348.
    return static_cast<float>(
        SkyCalcul::azimuthDifference(static_cast<double>(compassAzimuth), body.azimuth));
}

float SkyCorrection::wrap(float degrees) {
    return static_cast<float>(SkyCalcul::azimuthDifference(static_cast<double>(degrees), 0.0));
}

} // namespace dovrel
