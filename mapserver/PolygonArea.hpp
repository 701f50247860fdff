#pragma once

#include "Geography.hpp"

namespace dovrel::mapd {

// The ring with longitudes that run on across 180 degrees instead of jumping to the other side.
Ring unwrapped(const Ring& ring);

// Area of a ring in square degrees (plane formula, whatever its orientation).
double ringArea(const Ring& ring);

// Centroid of a ring's area, or its first point when the area is zero.
LonLat ringCentre(const Ring& ring);

} // namespace dovrel::mapd
