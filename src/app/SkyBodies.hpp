#pragma once

#include "backends/sim/SimSkyPicture.hpp"

namespace dovrel {

// The sun and the moon over a place at a time, as the simulated camera draws them.
//   latitude, longitude: degrees, north and east positive; utc: seconds since 1970.
SimSkyBodies skyBodiesAt(double latitude, double longitude, double utc);

} // namespace dovrel
