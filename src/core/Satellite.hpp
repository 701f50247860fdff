#pragma once

#include <string>
#include <string_view>

namespace dovrel {

// One geostationary satellite as the catalogue writes it.
struct Satellite {
    std::string name;        // display name, exactly as written
    float longitude = 0.0f;  // orbital longitude, degrees, unsigned: the side is in orientation
    std::string orientation; // "E" or "W"

    friend bool operator==(const Satellite&, const Satellite&) = default;
};

// East-positive longitude in degrees: longitude (unsigned, degrees) negated when side is exactly
// "W" (case-sensitive); "w", "" and every other side count as east.
inline float signedLongitude(float longitude, std::string_view side) {
    return side == "W" ? -longitude : longitude;
}

inline float signedLongitude(const Satellite& satellite) {
    return signedLongitude(satellite.longitude, satellite.orientation);
}

} // namespace dovrel
