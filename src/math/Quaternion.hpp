#pragma once

#include "math/Vector.hpp"

namespace dovrel {

// Rotation quaternion (x, y, z, w) in the left-handed frame x east, y up, z north: a positive
// turn about an axis is clockwise seen from the axis' positive end towards the origin.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    friend constexpr bool operator==(Quat, Quat) = default;
    static constexpr Quat identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
};

// Hamilton product: p * q applies q first, then p.
Quat operator*(Quat p, Quat q);
// Rotates a vector.
Vec3 operator*(Quat q, Vec3 v);
Quat inverse(Quat q);    // identity for the zero quaternion
Quat normalized(Quat q); // identity for the zero quaternion
float dot(Quat a, Quat b);
// Angle between two rotations in degrees, [0, 180].
float angleBetween(Quat a, Quat b);

// E(pitch, yaw, roll) = Ry(yaw) * Rx(pitch) * Rz(roll), degrees.
Quat fromEuler(float pitch, float yaw, float roll);
inline Quat fromEuler(Vec3 e) {
    return fromEuler(e.x, e.y, e.z);
}
// Decomposition into (pitch, yaw, roll), each in [0, 360). At pitch 90 or 270 (gimbal lock)
// roll is 0 and yaw carries the whole turn about the vertical.
Vec3 toEuler(Quat q);
// Rotation of angle degrees about an axis (normalised inside).
Quat angleAxis(float angle, Vec3 axis);
// Rotation turning the forward axis z to forward and the up axis y as near up as possible.
// When forward is parallel to up, the shortest turn of z onto forward; identity for zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = {0.0f, 1.0f, 0.0f});
// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);

} // namespace dovrel
