#pragma once

#include "backends/phone/PhonePose.hpp"
#include "platform/Gyroscope.hpp"

namespace dovrel {

// Gyroscope following the phone's pose. Starts present and switched off. When absent it never
// switches on; while off or absent the attitude is the identity and gravity (0, 0, 0).
//
// A real gyroscope's attitude has no true north: its yaw 0 lies wherever the device started.
// The reference yaw (degrees clockwise from true north, 0 at start) is where this attitude's
// yaw 0 points, so only the compass correction brings the sky view's heading to true north.
class SimGyroscope final : public Gyroscope {
public:
    // pose: the phone's pose model, which outlives this gyroscope.
    explicit SimGyroscope(const PhonePose& pose) : pose_(pose) {}

    void setPresent(bool present);
    void setReferenceYaw(float degrees) { referenceYaw_ = degrees; }

    bool present() const override { return present_; }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override;
    // The compass correction ties it.
    bool northKnown() const override { return true; }
    Quat attitude() const override;
    Vec3 gravity() const override;

private:
    const PhonePose& pose_;
    bool present_ = true;
    bool enabled_ = false;
    float referenceYaw_ = 0.0f;
};

} // namespace dovrel
