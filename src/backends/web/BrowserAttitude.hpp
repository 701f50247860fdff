#pragma once

#include "backends/phone/PhonePose.hpp"

#include <optional>

namespace dovrel {

// One device orientation event as the page received it (W3C device orientation: the device
// frame turned from the earth's east-north-up frame by Rz(alpha) Rx(beta) Ry(gamma), degrees).
struct OrientationEvent {
    float alpha = 0.0f;
    float beta = 0.0f;
    float gamma = 0.0f;
    // alpha is measured from magnetic north ("deviceorientationabsolute", Android's rotation
    // vector); otherwise from wherever the browser's gyroscope started.
    bool absolute = false;
    // iOS's webkitCompassHeading: degrees clockwise from magnetic north of where the phone faces
    // (its top lying flat, its back camera held up), when the browser gives one.
    std::optional<float> compassHeading;
};

// Turns the browser's orientation events into the phone's pose against true north, in the form
// the simulated phone models (PhonePose), on every pose: lying screen up, held up at the sky, in
// landscape. An absolute event's magnetic north is turned to true north by the declination; a
// relative event (iOS) is anchored to magnetic north by its compass heading, and the anchor
// holds while later events come without one (the browser's gyroscope keeps its own start).
// Without either, the pose is the browser's own and north is not known.
class BrowserAttitude {
public:
    // The pose of the W3C angles, their alpha measured from north.
    static PhonePose poseOf(float alpha, float beta, float gamma);

    // Takes the latest event.
    //   declination: degrees, east positive, of magnetic north from true north at the site.
    void take(const OrientationEvent& event, float declination);

    // The latest pose: against true north while northKnown(), else the browser's own.
    const std::optional<PhonePose>& pose() const { return pose_; }
    bool northKnown() const { return northKnown_; }
    // Degrees clockwise from magnetic north of the phone's heading (PhonePose::heading), while
    // north is known.
    std::optional<float> magneticHeading() const { return magneticHeading_; }

private:
    std::optional<PhonePose> pose_;
    bool northKnown_ = false;
    std::optional<float> magneticHeading_;
    // The direction, as (cos, sin), of the degrees that turn a relative event's alpha into
    // alpha from magnetic north; smoothed over the events that carry a compass heading.
    std::optional<float> anchorCos_;
    float anchorSin_ = 0.0f;
};

} // namespace dovrel
