/*
 * Builds the rotations of the simulated phone from its three angles; gravity and heading are both
 * derived from the camera rotation, so they agree with each other.
 */
#include "backends/phone/PhonePose.hpp"

#include "backends/phone/WrapDegrees.hpp"

#include <cmath>

namespace dovrel {

Quat PhonePose::cameraRotation() const {
    return fromEuler(-pitch_, yaw_, -roll_);
}

Quat PhonePose::attitude() const {
    const Quat view = fromEuler(-pitch_, yaw_, 270.0f - roll_);
    return normalized(inverse(fromEuler(90.0f, 0.0f, 0.0f)) * view *
                      inverse(fromEuler(0.0f, 0.0f, 90.0f)));
}

Vec3 PhonePose::toDevice(Vec3 world) const {
    // The inverse rotation gives camera axes, whose z is the opposite of the device's.
    const Vec3 c = inverse(cameraRotation()) * world;
    return {c.x, c.y, -c.z};
}

Vec3 PhonePose::gravity() const {
    return normalized(toDevice({0.0f, -1.0f, 0.0f}));
}

float PhonePose::heading() const {
    const Quat q = cameraRotation();
    const Vec3 forward = q * Vec3{0.0f, 0.0f, 1.0f};
    const Vec3 top = q * Vec3{0.0f, 1.0f, 0.0f};
    const float east = forward.x - forward.y * top.x;
    const float north = forward.z - forward.y * top.z;
    // Upside down at some upward pitches the two terms cancel, and atan2 would then return a
    // direction made of rounding noise.
    if (std::abs(east) + std::abs(north) < 1e-6f) {
        return wrapDegrees(yaw_);
    }
    return wrapDegrees(toDegrees(std::atan2(east, north)));
}

} // namespace dovrel
