#pragma once

#include "math/Quaternion.hpp"

namespace dovrel {

// The phone's orientation from its gyroscope attitude (x, y, z, w, exactly as the gyroscope
// service reports it), in the sky view's world: x east, y up, z north, left-handed.
class PhoneAttitude {
public:
    PhoneAttitude() = delete;

    // E(90, 0, 0) * attitude * E(0, 0, 90): the view's rotation, E(pitch, yaw, roll) with the
    // pitch down positive, the yaw the back camera's direction and a roll of 270 in portrait.
    static Quat viewRotation(Quat attitude);
    // The world rotation of the back camera (x right, y up, z forward).
    static Quat cameraRotation(Quat attitude);
    // Degrees in [0, 360) in the gyroscope's own frame, as a compass reads the phone: the back
    // camera's horizontal direction, turned towards the top as the camera looks down, so that a
    // phone lying flat reads where its top points.
    static float heading(Quat attitude);
    // Degrees above the horizon of the back camera's direction, [-90, 90].
    static float elevation(Quat attitude);
};

} // namespace dovrel
