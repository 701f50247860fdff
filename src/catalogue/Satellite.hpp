#pragma once

#include "core/ChosenSatellite.hpp"

#include <string>

namespace dovrel {

// One geostationary satellite as the catalogue writes it.
struct Satellite {
    std::string name;        // display name, exactly as written
    float longitude = 0.0f;  // orbital longitude, degrees, unsigned: the side is in orientation
    std::string orientation; // "E" or "W"

    friend bool operator==(const Satellite&, const Satellite&) = default;
};

// East-positive longitude in degrees: negated when the side is exactly "W".
inline float signedLongitude(const Satellite& satellite) {
    return ChosenSatellite::signedLongitude(satellite.longitude, satellite.orientation);
}

} // namespace dovrel
