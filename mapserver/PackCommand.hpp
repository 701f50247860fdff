#pragma once

#include "TileSource.hpp"

#include <string>
#include <vector>

namespace dovrel::mapd {

constexpr std::size_t maxPackTiles = 5000;

// The tiles that cover a circle of `radiusKm` around a place at each zoom from `fromZoom` to
// `toZoom`, stopping once there are more than maxPackTiles (the caller refuses them).
std::vector<TileKey> tilesAround(double lat, double lon, double radiusKm, int fromZoom, int toZoom);

// dovrel-mapd pack --tiles URL_TEMPLATE|osm --around LAT,LON --radius-km R --zooms Z1-Z2
// OUT.mbtiles: downloads the tiles around a site into an MBTiles pack, through the tile cache,
// 2 at once. argv[0] is "pack". The exit status.
int runPackCommand(int argc, char** argv);

} // namespace dovrel::mapd
