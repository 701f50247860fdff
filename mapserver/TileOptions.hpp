#pragma once

#include "TileCache.hpp"
#include "TileSource.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace dovrel::mapd {

// The tile options of dovrel-mapd and of its pack command.
struct TileOptions {
    std::string tiles;       // an address template, or a preset's name ("osm")
    std::string attribution; // replaces the preset's
    std::string mbtiles;     // a pack to serve
    std::string cacheFile;   // empty: $XDG_CACHE_HOME/dovrel/tiles.sqlite
    std::int64_t cacheBytes = TileCache::defaultCapBytes;
};

constexpr const char* tileOptionsUsage =
    "[--tiles URL_TEMPLATE|osm [--tiles-attribution TEXT] [--tiles-cache FILE]"
    " [--tiles-cache-mb N]] [--mbtiles FILE]";

// Takes one of the options above with its value: true when `option` is one of them; a bad value
// sets `error`.
bool takeTileOption(std::string_view option, std::string_view value, TileOptions& options,
                    std::string& error);

// What the options ask for: no source when they name none.
struct TileSetup {
    std::unique_ptr<TileCache> cache;
    std::unique_ptr<TileSource> source;
    std::string description; // for the start-up line, without the address (it may hold a key)
};

// The source the options name, or false with the reason. `log` receives the source's lines.
bool openTiles(const TileOptions& options, const std::function<void(const std::string&)>& log,
               TileSetup& setup, std::string& error);

// The User-Agent of every tile request: the application and where it comes from, as tile
// servers' usage policies ask.
std::string tileUserAgent();

} // namespace dovrel::mapd
