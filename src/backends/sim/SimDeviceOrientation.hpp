#pragma once

#include "backends/phone/GravityOrientation.hpp"
#include "backends/phone/PhonePose.hpp"
#include "platform/DeviceOrientation.hpp"

namespace dovrel {

class SimDeviceOrientation final : public DeviceOrientation {
public:
    // pose: the phone's pose model, which outlives this service.
    explicit SimDeviceOrientation(const PhonePose& pose) : pose_(pose) {}

    Orientation orientation() const override { return orientationFromGravity(pose_.gravity()); }

private:
    const PhonePose& pose_;
};

} // namespace dovrel
