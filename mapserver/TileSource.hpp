#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace dovrel::mapd {

// A tile of the Web-Mercator grid: at zoom z the world is 2^z tiles square, y from the north.
struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileKey&) const = default;
};

// Raster tiles of 256 pixels, or 512 at high density where the source has them.
class TileSource {
public:
    virtual ~TileSource() = default;

    // The encoded images of the tiles asked for, in their order; none where a tile is not to be
    // had (absent from the source, the source unreachable and the tile not kept). Called from
    // several threads at once.
    virtual std::vector<std::optional<std::string>> tiles(const std::vector<TileKey>& keys,
                                                          bool highDensity) = 0;
    virtual bool hasHighDensity() const = 0;
    virtual int minZoom() const = 0;
    virtual int maxZoom() const = 0;
    virtual const std::string& attribution() const = 0;
    // How long the source is left alone after failures (nothing is asked of it meanwhile).
    virtual std::chrono::milliseconds pausedFor() const { return {}; }
};

} // namespace dovrel::mapd
