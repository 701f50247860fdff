#include "math/Quaternion.hpp"

#include "math/Angles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dovrel {

namespace {

constexpr double radToDeg = 180.0 / std::numbers::pi;

Vec3 vectorPart(Quat q) {
    return {q.x, q.y, q.z};
}

// Angle in degrees brought into [0, 360) after rounding to float, so that a value just below 0
// does not come out as 360.
float wrapDegrees(double degrees) {
    const auto wrapped = static_cast<float>(std::fmod(degrees, 360.0));
    if (wrapped < 0.0f) {
        const float up = wrapped + 360.0f;
        return up < 360.0f ? up : 0.0f;
    }
    return wrapped >= 360.0f ? 0.0f : wrapped + 0.0f; // + 0 turns -0 into 0
}

// Quaternion of the rotation whose matrix has the columns right, up, forward (orthonormal).
Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
    const float trace = r.x + u.y + f.z;
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        return {(u.z - f.y) * s, (f.x - r.z) * s, (r.y - u.x) * s, 0.25f / s};
    }
    if (r.x >= u.y && r.x >= f.z) {
        const float s = 0.5f / std::sqrt(1.0f + r.x - u.y - f.z);
        return {0.25f / s, (u.x + r.y) * s, (f.x + r.z) * s, (u.z - f.y) * s};
    }
    if (u.y >= f.z) {
        const float s = 0.5f / std::sqrt(1.0f + u.y - r.x - f.z);
        return {(u.x + r.y) * s, 0.25f / s, (f.y + u.z) * s, (f.x - r.z) * s};
    }
    const float s = 0.5f / std::sqrt(1.0f + f.z - r.x - u.y);
    return {(f.x + r.z) * s, (f.y + u.z) * s, 0.25f / s, (r.y - u.x) * s};
}

// Shortest turn of the forward axis z onto the unit vector f.
Quat turnForwardTo(Vec3 f) {
    const Vec3 axis = cross({0.0f, 0.0f, 1.0f}, f);
    if (length(axis) < 1e-6f) {
        return f.z > 0.0f ? Quat::identity() : Quat{0.0f, 1.0f, 0.0f, 0.0f};
    }
    // Half-way vector trick: (z × f, 1 + z·f) normalised is the rotation by the angle between.
    return normalized(Quat{axis.x, axis.y, axis.z, 1.0f + f.z});
}

} // namespace

Quat operator*(Quat p, Quat q) {
    return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
            p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    // v + 2w (u × v) + 2 u × (u × v), u the vector part; q is taken as a unit quaternion.
    const Vec3 u = vectorPart(q);
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat inverse(Quat q) {
    const float n2 = dot(q, q);
    if (n2 == 0.0f) {
        return Quat::identity();
    }
    return {-q.x / n2, -q.y / n2, -q.z / n2, q.w / n2};
}

Quat normalized(Quat q) {
    const float n = std::sqrt(dot(q, q));
    if (n == 0.0f) {
        return Quat::identity();
    }
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float angleBetween(Quat a, Quat b) {
    // atan2 of the relative rotation stays accurate for small angles, where acos of the dot
    // product loses them; it also needs no normalisation.
    const Quat r = inverse(a) * b;
    const float half = std::atan2(length(vectorPart(r)), std::fabs(r.w));
    return toDegrees(2.0f * half);
}

Quat angleAxis(float angle, Vec3 axis) {
    const float half = toRadians(angle) * 0.5f;
    const Vec3 v = normalized(axis) * std::sin(half);
    return {v.x, v.y, v.z, std::cos(half)};
}

Quat fromEuler(float pitch, float yaw, float roll) {
    const Quat ry = angleAxis(yaw, {0.0f, 1.0f, 0.0f});
    const Quat rx = angleAxis(pitch, {1.0f, 0.0f, 0.0f});
    const Quat rz = angleAxis(roll, {0.0f, 0.0f, 1.0f});
    return ry * rx * rz;
}

Vec3 toEuler(Quat q) {
    // Widened to double: near gimbal lock yaw and roll come from small matrix entries, whose
    // float rounding would show as tenths of a degree.
    const double n =
        std::sqrt(double{q.x} * q.x + double{q.y} * q.y + double{q.z} * q.z + double{q.w} * q.w);
    if (n == 0.0) {
        return {};
    }
    const double x = q.x / n, y = q.y / n, z = q.z / n, w = q.w / n;

    // Entries of the rotation matrix Ry(yaw) Rx(pitch) Rz(roll).
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    // Gimbal lock when pitch is within about 0.0006 degrees of +-90: past the resolution of a
    // float quaternion, so an exact E(90, b, c) rounded to float is caught.
    const double cosPitch = std::hypot(m10, m11);
    if (cosPitch < 1e-5) {
        // Yaw and roll turn about the same axis there; the whole turn goes to yaw.
        const double pitch = m12 < 0.0 ? 90.0 : -90.0;
        return {wrapDegrees(pitch), wrapDegrees(std::atan2(-m20, m00) * radToDeg), 0.0f};
    }
    return {wrapDegrees(std::atan2(-m12, cosPitch) * radToDeg),
            wrapDegrees(std::atan2(m02, m22) * radToDeg),
            wrapDegrees(std::atan2(m10, m11) * radToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = normalized(forward);
    if (f == Vec3{}) {
        return Quat::identity();
    }
    const Vec3 side = cross(up, f);
    const float sideLength = length(side);
    if (sideLength < 1e-6f) {
        return turnForwardTo(f);
    }
    const Vec3 r = side / sideLength;
    return normalized(fromBasis(r, cross(f, r), f));
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float cosAngle = dot(a, b);
    if (cosAngle < 0.0f) {
        // q and -q are the same rotation; take the one on the shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        cosAngle = -cosAngle;
    }
    float wa = 1.0f - t;
    float wb = t;
    if (cosAngle < 0.9995f) {
        const float angle = std::acos(cosAngle);
        const float sinAngle = std::sin(angle);
        wa = std::sin(wa * angle) / sinAngle;
        wb = std::sin(wb * angle) / sinAngle;
    }
    // Nearly equal rotations: the normalised lerp is as exact and avoids dividing by ~0.
    return normalized(
        {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

} // namespace dovrel
