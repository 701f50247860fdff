#pragma once

#include <cmath>
#include <numbers>

namespace dovrel {

// Degrees folded into [0, 360); a value that rounds up to 360 becomes 0.
inline float wrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    return r >= 360.0f ? 0.0f : r;
}

inline float toRadians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

inline float toDegrees(float radians) {
    return radians * 180.0f / std::numbers::pi_v<float>;
}

} // namespace dovrel
