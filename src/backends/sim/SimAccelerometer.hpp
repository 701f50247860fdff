#pragma once

#include "backends/phone/PhonePose.hpp"
#include "platform/Accelerometer.hpp"

namespace dovrel {

// The phone at rest reads the pose's gravity, in g; in free fall it reads zero.
class SimAccelerometer final : public Accelerometer {
public:
    // pose: the phone's pose model, which outlives this accelerometer.
    explicit SimAccelerometer(const PhonePose& pose) : pose_(pose) {}

    void setFreeFall(bool falling) { freeFall_ = falling; }

    Vec3 acceleration() const override { return freeFall_ ? Vec3{} : pose_.gravity(); }

private:
    const PhonePose& pose_;
    bool freeFall_ = false;
};

} // namespace dovrel
