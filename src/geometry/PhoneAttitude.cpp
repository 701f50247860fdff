#include "geometry/PhoneAttitude.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

namespace {

constexpr float degreesPerRadian = 57.29578f;

} // namespace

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
    const float east = forward.x - forward.y * top.x;
    const float north = forward.z - forward.y * top.z;
    const float degrees = std::atan2(east, north) * degreesPerRadian;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

float PhoneAttitude::elevation(Quat attitude) {
    const Vec3 forward = cameraRotation(attitude) * Vec3{0.0f, 0.0f, 1.0f};
    return std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * degreesPerRadian;
}

} // namespace dovrel
