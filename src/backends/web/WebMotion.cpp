/*
 * Browser event handlers keep the latest orientation and acceleration readings in a page-side
 * array, which pump() copies once a frame and turns into an attitude and an acceleration in g. The
 * gyroscope, compass and device orientation classes hold no readings of their own: they compute
 * their answers from the shared WebMotion, so they change only when pump() runs.
 */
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
// the event's compass heading given, heading, motion seen, x, y, z].
// clang-format off
EM_JS(void, motionListen, (), {
    const m = {values : new Float32Array(11)};
    Module.dovrelMotion = m;
    m.orientation = (e, absolute) => {
        if (e.alpha === null || e.beta === null || e.gamma === null) {
            // An event with missing angles leaves the last complete reading in place.
            return;
        }
        if (!absolute && m.values[1] && !e.absolute) {
            return; // the absolute event is the better source once it has come
        }
        const heading = e.webkitCompassHeading;
        const given = typeof heading === "number" && heading >= 0;
        m.values.set([ 1, absolute || e.absolute ? 1 : 0, e.alpha, e.beta, e.gamma, given ? 1 : 0, given ? heading : 0 ], 0);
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

// Removal works only with the same function objects that were registered, which is why the
// handlers are kept on the shared object.
EM_JS(void, motionForget, (), {
    const m = Module.dovrelMotion;
    window.removeEventListener("deviceorientationabsolute", m.absolute);
    window.removeEventListener("deviceorientation", m.relative);
    window.removeEventListener("devicemotion", m.motion);
    delete Module.dovrelMotion;
});

// The shift turns a byte address into a float index; out must have room for all 11 values.
EM_JS(void, motionRead, (float* out), { HEAPF32.set(Module.dovrelMotion.values, out >> 2); });
// clang-format on

} // namespace

WebMotion::WebMotion() {
    motionListen();
}

WebMotion::~WebMotion() {
    motionForget();
}

void WebMotion::pump(float declination) {
    float v[11] = {};
    motionRead(v);
    if (v[0] != 0.0f) {
        OrientationEvent event{v[2], v[3], v[4], v[1] != 0.0f, {}};
        if (v[5] != 0.0f) {
            event.compassHeading = v[6];
        }
        attitude_.take(event, declination);
    }
    if (v[7] != 0.0f) {
        motion_ = true;
        // Dividing by standard gravity gives g and the minus sign turns the vector downwards: (0,
        // 0, 9.80665) at rest becomes (0, 0, -1).
        acceleration_ = Vec3{v[8], v[9], v[10]} * (-1.0f / standardGravity);
    } else if (pose()) {
        acceleration_ = pose()->gravity();
    }
}

// The attitude comes first because acceleration also contains the phone's own movement;
// normalizing keeps only its direction.
Vec3 WebMotion::gravity() const {
    if (pose()) {
        return pose()->gravity();
    }
    return motion_ ? normalized(acceleration_) : Vec3{};
}

Quat WebGyroscope::attitude() const {
    // enabled() includes present(), so the pose is there whenever it is dereferenced.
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
    // The declination here is that of setField(), separate from the one given to pump(). A
    // magnetic heading of 350 with declination 15 gives 365, which wraps to 5.
    return enabled() ? wrapDegrees(*motion_.magneticHeading() + field_.declination) : 0.0f;
}

Orientation WebDeviceOrientation::orientation() const {
    return orientationFromGravity(motion_.gravity());
}

} // namespace dovrel
