#pragma once

#include "MapLevels.hpp"
#include "StaticMapRequest.hpp"
#include "TileSource.hpp"

#include <string>

namespace dovrel::mapd {

// A static map as PNG bytes: from the tile source when there is one (the tiles at the zoom
// that gives one tile pixel per image pixel, at scale 1 and 2), the land map where a tile is
// missing or the source has none, then the service's paths, markers, scale bar and the
// attribution. Without a source, the land map alone. Safe to call from several threads.
class MapComposer {
public:
    // `tiles` may be null; both must outlive the composer.
    MapComposer(const MapLevels& levels, TileSource* tiles);

    std::string compose(const StaticMapRequest& request) const;
    // The credit of every map it may compose: the tile source's, then the land map's, which
    // shows wherever a tile is missing; what a map with land in it shows.
    std::string attribution() const;

private:
    const MapLevels& levels_;
    TileSource* tiles_;
};

} // namespace dovrel::mapd
