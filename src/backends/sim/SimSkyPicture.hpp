#pragma once

#include "backends/sim/SimPose.hpp"
#include "platform/Picture.hpp"

namespace dovrel {

// Vertical field of view of the simulated back camera, degrees, across the shorter side.
inline constexpr float simCameraFieldOfView = 60.0f;

// Paints what the back camera sees in the given pose over the whole picture (its size kept):
// sky above the horizon, ground below, a light horizon line placed by pitch and tilted by roll,
// and a post every 30° of azimuth on the horizon (a taller red one at north), so turning shows.
// Does not touch the revision.
void paintSkyPicture(Picture& picture, const SimPose& pose);

} // namespace dovrel
