#pragma once

#include "backends/sim/SimPose.hpp"
#include "platform/Accelerometer.hpp"

namespace dovrel {

// The phone is at rest: the acceleration is the pose's gravity, in g.
class SimAccelerometer final : public Accelerometer {
public:
    // pose: the phone's pose model, which outlives this accelerometer.
    explicit SimAccelerometer(const SimPose& pose) : pose_(pose) {}

    Vec3 acceleration() const override { return pose_.gravity(); }

private:
    const SimPose& pose_;
};

} // namespace dovrel
