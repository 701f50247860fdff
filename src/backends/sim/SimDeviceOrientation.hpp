#pragma once

#include "backends/sim/SimPose.hpp"
#include "platform/DeviceOrientation.hpp"

namespace dovrel {

// Orientation named after the device axis closest to gravity (device axes, pointing down):
// -y Portrait, +y PortraitUpsideDown, -x LandscapeLeft (top to the left), +x LandscapeRight
// (top to the right), -z FaceUp, +z FaceDown. Ties go to z, then y. Zero gravity is Unknown.
Orientation orientationFromGravity(Vec3 gravity);

class SimDeviceOrientation final : public DeviceOrientation {
public:
    // pose: the phone's pose model, which outlives this service.
    explicit SimDeviceOrientation(const SimPose& pose) : pose_(pose) {}

    Orientation orientation() const override { return orientationFromGravity(pose_.gravity()); }

private:
    const SimPose& pose_;
};

} // namespace dovrel
