#pragma once

#include "math/Angles.hpp"
#include "math/Vector.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

// Directions in the sky view's world (x east, y up, z north) and their azimuth and elevation in
// degrees: azimuth clockwise from north, elevation above the horizon.
inline Vec3 skyDirection(float azimuth, float elevation) {
    const float a = toRadians(azimuth);
    const float e = toRadians(elevation);
    return {std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
}

// [0, 360) of a direction.
inline float azimuthOf(Vec3 d) {
    const float degrees = toDegrees(std::atan2(d.x, d.z));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

// [-90, 90] of a unit direction.
inline float elevationOf(Vec3 d) {
    return toDegrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
}

} // namespace dovrel
