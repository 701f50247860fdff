#pragma once

#include "backends/sim/SimPose.hpp"
#include "platform/Accelerometer.hpp"

namespace dovrel {

// The phone at rest reads the pose's gravity, in g; in free fall it reads zero.
class SimAccelerometer final : public Accelerometer {
public:
    // pose: the phone's pose model, which outlives this accelerometer.
    explicit SimAccelerometer(const SimPose& pose) : pose_(pose) {}

    void setFreeFall(bool falling) { freeFall_ = falling; }

    Vec3 acceleration() const override { return freeFall_ ? Vec3{} : pose_.gravity(); }

private:
    const SimPose& pose_;
    bool freeFall_ = false;
};

} // namespace dovrel
