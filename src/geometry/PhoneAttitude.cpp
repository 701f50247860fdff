/*
 * Turns a gyroscope attitude into the back camera's world rotation by fixed quarter turns, then
 * reads heading and elevation off the rotated axes.
 */
#include "geometry/PhoneAttitude.hpp"

#include "math/SkyDirection.hpp"

namespace dovrel {

Quat PhoneAttitude::viewRotation(Quat attitude) {
    static const Quat tiltUp = fromEuler(90.0f, 0.0f, 0.0f);
    static const Quat quarterRoll = fromEuler(0.0f, 0.0f, 90.0f);
    return tiltUp * attitude * quarterRoll;
}

Quat PhoneAttitude::cameraRotation(Quat attitude) {
    // The view's rotation ends with a quarter turn about the view axis, 270 in portrait.
    static const Quat back = fromEuler(0.0f, 0.0f, 90.0f);
    return viewRotation(attitude) * back;
}

float PhoneAttitude::heading(Quat attitude) {
    const Quat q = cameraRotation(attitude);
    const Vec3 forward = q * Vec3{0.0f, 0.0f, 1.0f};
    const Vec3 top = q * Vec3{0.0f, 1.0f, 0.0f};
    // The top's weight is -forward.y: 0 with the camera level, leaving its own direction, and 1
    // looking straight down, where forward.x and forward.z vanish.
    const float east = forward.x - forward.y * top.x;
    const float north = forward.z - forward.y * top.z;
    return azimuthOf({east, 0.0f, north});
}

float PhoneAttitude::elevation(Quat attitude) {
    return elevationOf(cameraRotation(attitude) * Vec3{0.0f, 0.0f, 1.0f});
}

} // namespace dovrel
