#include "backends/web/WebMotion.hpp"

#include "backends/phone/GravityOrientation.hpp"
#include "backends/phone/WrapDegrees.hpp"
#include "math/Quaternion.hpp"

#include <cmath>
#include <emscripten.h>

namespace dovrel {

namespace {

constexpr float standardGravity = 9.80665f;

// The latest readings in Module.dovrelMotion: [orientation seen, absolute, alpha, beta, gamma,
// compass heading seen, heading, motion seen, x, y, z].
// clang-format off
EM_JS(void, motionListen, (), {
    const m = {values : new Float32Array(11)};
    Module.dovrelMotion = m;
    m.orientation = (e, absolute) => {
        if (e.alpha === null || e.beta === null || e.gamma === null) {
            return;
        }
        if (!absolute && m.values[1] && !e.absolute) {
            return; // the absolute event is the better source once it has come
        }
        m.values.set([ 1, absolute || e.absolute ? 1 : 0, e.alpha, e.beta, e.gamma ], 0);
        if (typeof e.webkitCompassHeading === "number" && e.webkitCompassHeading >= 0) {
            m.values.set([ 1, e.webkitCompassHeading ], 5);
        }
    };
    m.relative = (e) => m.orientation(e, false);
    m.absolute = (e) => m.orientation(e, true);
    m.motion = (e) => {
        const a = e.accelerationIncludingGravity;
        if (a && a.x !== null) {
            m.values.set([ 1, a.x, a.y, a.z ], 7);
        }
    };
    window.addEventListener("deviceorientationabsolute", m.absolute);
    window.addEventListener("deviceorientation", m.relative);
    window.addEventListener("devicemotion", m.motion);
});

EM_JS(void, motionForget, (), {
    const m = Module.dovrelMotion;
    window.removeEventListener("deviceorientationabsolute", m.absolute);
    window.removeEventListener("deviceorientation", m.relative);
    window.removeEventListener("devicemotion", m.motion);
    delete Module.dovrelMotion;
});

EM_JS(void, motionRead, (float* out), { HEAPF32.set(Module.dovrelMotion.values, out >> 2); });
// clang-format on

// A vector of the east-north-up frame in the application's world axes (x east, y up, z north).
Vec3 worldOf(Vec3 enu) {
    return {enu.x, enu.z, enu.y};
}

} // namespace

PhonePose poseFromDeviceOrientation(float alpha, float beta, float gamma) {
    const float a = toRadians(alpha);
    const float b = toRadians(beta);
    const float g = toRadians(gamma);
    const float ca = std::cos(a), sa = std::sin(a);
    const float cb = std::cos(b), sb = std::sin(b);
    const float cg = std::cos(g), sg = std::sin(g);
    // Columns of Rz(alpha) Rx(beta) Ry(gamma): the device's y and z axes in east-north-up.
    const Vec3 deviceY{-sa * cb, ca * cb, sb};
    const Vec3 deviceZ{ca * sg + sa * sb * cg, sa * sg - ca * sb * cg, cb * cg};
    // The back camera looks along -z with the device's y as its up.
    const Quat camera = lookRotation(worldOf(deviceZ * -1.0f), worldOf(deviceY));
    const Vec3 e = toEuler(camera); // camera = E(-pitch, yaw, -roll)
    return PhonePose(e.y, -e.x, -e.z);
}

WebMotion::WebMotion() {
    motionListen();
}

WebMotion::~WebMotion() {
    motionForget();
}

void WebMotion::pump() {
    float v[11] = {};
    motionRead(v);
    if (v[0] != 0.0f) {
        pose_ = poseFromDeviceOrientation(v[2], v[3], v[4]);
        absolute_ = v[1] != 0.0f;
    }
    if (v[5] != 0.0f) {
        heading_ = wrapDegrees(v[6]);
    } else if (pose_ && absolute_) {
        heading_ = pose_->heading();
    }
    if (v[7] != 0.0f) {
        motion_ = true;
        acceleration_ = Vec3{v[8], v[9], v[10]} * (-1.0f / standardGravity);
    } else if (pose_) {
        acceleration_ = pose_->gravity();
    }
}

Vec3 WebMotion::gravity() const {
    if (pose_) {
        return pose_->gravity();
    }
    return motion_ ? normalized(acceleration_) : Vec3{};
}

Quat WebGyroscope::attitude() const {
    return enabled() ? motion_.pose()->attitude() : Quat::identity();
}

Vec3 WebGyroscope::gravity() const {
    return enabled() ? motion_.gravity() : Vec3{};
}

Vec3 WebCompass::rawVector() const {
    if (!enabled() || !motion_.pose()) {
        return {};
    }
    return motion_.pose()->toDevice(EarthField::worldVector(field_));
}

float WebCompass::magneticHeading() const {
    return enabled() ? *motion_.magneticHeading() : 0.0f;
}

float WebCompass::trueHeading() const {
    return enabled() ? wrapDegrees(*motion_.magneticHeading() + field_.declination) : 0.0f;
}

Orientation WebDeviceOrientation::orientation() const {
    return orientationFromGravity(motion_.gravity());
}

} // namespace dovrel
