#pragma once

#include <numbers>

namespace dovrel {

// Degrees and radians in single precision. The look-angle and map arithmetic keep their own
// truncated constants (SatCalcul, MapsCalcul): their results are fixed to them.
inline constexpr float radiansPerDegree = std::numbers::pi_v<float> / 180.0f;
inline constexpr float degreesPerRadian = 180.0f / std::numbers::pi_v<float>;

inline constexpr float toRadians(float degrees) {
    return degrees * radiansPerDegree;
}

inline constexpr float toDegrees(float radians) {
    return radians * degreesPerRadian;
}

} // namespace dovrel
