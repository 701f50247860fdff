#pragma once

#include "math/Quaternion.hpp"
#include "math/Vector.hpp"

namespace dovrel {

// Orientation of the simulated phone in the world (x east, y up, z true north, left-handed).
//   yaw:   degrees clockwise from true north of the back camera's direction;
//   pitch: degrees, positive when the back camera looks above the horizon, [-90, 90];
//   roll:  degrees, positive when the phone turns clockwise as the user sees its screen.
// Pose (0, 0, 0): upright in portrait, screen facing the user, back camera looking north at the
// horizon. Pitch -90 lies the phone flat, screen up, its top towards yaw.
//
// Device axes: x to the right of the screen, y to its top, z out of the screen towards the user
// (right-handed). The back camera's own axes are x right, y up, z forward (= -device z).
class PhonePose {
public:
    PhonePose() = default;
    PhonePose(float yaw, float pitch, float roll) : yaw_(yaw), pitch_(pitch), roll_(roll) {}

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float roll() const { return roll_; }
    friend bool operator==(const PhonePose&, const PhonePose&) = default;

    // World rotation of the back camera: E(-pitch, yaw, -roll).
    Quat cameraRotation() const;
    // Gyroscope attitude A, such that E(90, 0, 0) * A * E(0, 0, 90) = E(-pitch, yaw, 270 - roll):
    // decomposed, pitch -pitch (down positive), yaw yaw and roll 270 - roll, which is the camera
    // rotation followed by a fixed quarter turn about the view axis.
    Quat attitude() const;
    // A world vector in device axes.
    Vec3 toDevice(Vec3 world) const;
    // Unit gravity in device axes, pointing down: (0, -1, 0) upright, (0, 0, -1) flat screen up.
    Vec3 gravity() const;
    // True heading in degrees [0, 360): the horizontal direction of the back camera, turned
    // towards the top as the camera looks down and towards the bottom as it looks up, so that a
    // phone lying flat reads where its top points. Equals yaw whenever roll is 0.
    float heading() const;

private:
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    float roll_ = 0.0f;
};

} // namespace dovrel
