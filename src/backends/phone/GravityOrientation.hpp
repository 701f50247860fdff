#pragma once

#include "math/Vector.hpp"
#include "platform/DeviceOrientation.hpp"

namespace dovrel {

// Orientation named after the device axis closest to gravity (device axes, pointing down):
// -y Portrait, +y PortraitUpsideDown, -x LandscapeLeft (top to the left), +x LandscapeRight
// (top to the right), -z FaceUp, +z FaceDown. Ties go to z, then y. Zero gravity is Unknown.
Orientation orientationFromGravity(Vec3 gravity);

} // namespace dovrel
