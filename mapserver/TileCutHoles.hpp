#pragma once

#include "Geography.hpp"

namespace dovrel::mapd {

// The fine land set was assembled from square tiles, and its holes are what that left behind:
// slivers and right triangles along the tile edges (about 800,000 of them, 94% with an edge on
// the zoom-14 tile grid), and lakes only in such pieces. Drawn, they are water triangles all
// over the land; the coarser sets have no lakes either, so the polygons keep their outer rings.
void dropTileCutHoles(Geography& geography);

} // namespace dovrel::mapd
