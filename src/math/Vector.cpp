/*
 * Measures, normalises and interpolates float vectors, and moves a point smoothly towards a
 * target. Both lerps pass t through clamp01, so a t of 1.5 acts as 1. Only smoothDamp carries
 * state, in the velocity it reads and rewrites.
 */
#include "math/Vector.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

float length(Vec2 v) {
    return std::hypot(v.x, v.y);
}

float distance(Vec2 a, Vec2 b) {
    return length(a - b);
}

float length(Vec3 v) {
    return std::sqrt(dot(v, v));
}

// Components so small that their squares underflow to 0, such as 1e-30, also give the zero vector.
Vec3 normalized(Vec3 v) {
    const float len = length(v);
    return len > 0.0f ? v / len : Vec3{};
}

float distance(Vec3 a, Vec3 b) {
    return length(a - b);
}

float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Rational approximation of exp(-x), good over the frame steps in use.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float changeLength = length(change);
    // Shortening the gap limits the speed: with maxSpeed 10 and smoothTime 0.5, a gap of 20
    // becomes 5.
    if (changeLength > maxChange) {
        change = change * (maxChange / changeLength);
    }
    const Vec3 reachable = current - change;

    const Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    Vec3 output = reachable + (change + temp) * decay;

    // Stop at the target rather than pass it.
    if (dot(target - current, output - target) > 0.0f) {
        output = target;
        // Without this reset the next call would start with the old speed.
        velocity = {};
    }
    return output;
}

} // namespace dovrel
