#pragma once

#include "math/Angles.hpp"

#include <cmath>

namespace dovrel {

// Degrees folded into [0, 360); a value that rounds up to 360 becomes 0.
inline float wrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    return r >= 360.0f ? 0.0f : r;
}

} // namespace dovrel
