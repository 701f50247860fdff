/*
 * Names the orientation from the gravity component of largest magnitude, then from its sign.
 */
#include "backends/phone/GravityOrientation.hpp"

#include <cmath>

namespace dovrel {

Orientation orientationFromGravity(Vec3 gravity) {
    const float ax = std::abs(gravity.x);
    const float ay = std::abs(gravity.y);
    const float az = std::abs(gravity.z);
    // A sum of magnitudes is zero only when each one is, so even a very weak vector still gets an
    // orientation.
    if (ax + ay + az == 0.0f) {
        return Orientation::Unknown;
    }
    if (az >= ax && az >= ay) {
        return gravity.z < 0.0f ? Orientation::FaceUp : Orientation::FaceDown;
    }
    if (ay >= ax) {
        return gravity.y < 0.0f ? Orientation::Portrait : Orientation::PortraitUpsideDown;
    }
    return gravity.x < 0.0f ? Orientation::LandscapeLeft : Orientation::LandscapeRight;
}

} // namespace dovrel
