/*
 * Turns command-line tile options into a tile source in two steps. takeTileOption collects the
 * values one by one, then openTiles chooses: a pack, a remote address with a cache on disk, or no
 * source at all. The remote source gets a bare pointer to the cache that TileSetup owns, so the
 * two must stay together. TileSetup declares the cache first, so it is destroyed after the source.
 */
#include "TileOptions.hpp"

#include "MbtilesPack.hpp"
#include "RemoteTileSource.hpp"
#include "text/NumberReader.hpp"

#include <cstdlib>
#include <filesystem>

namespace dovrel::mapd {

namespace {

// An unset, empty or relative XDG_CACHE_HOME falls back to $HOME/.cache, and without HOME to
// /tmp/.cache. With HOME=/root the file is /root/.cache/dovrel/tiles.sqlite.
std::filesystem::path defaultCacheFile() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path folder = cacheHome ? cacheHome : "";
    if (folder.empty() || folder.is_relative()) {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home ? home : "/tmp") / ".cache";
    }
    return folder / "dovrel" / "tiles.sqlite";
}

} // namespace

bool takeTileOption(std::string_view option, std::string_view value, TileOptions& options,
                    std::string& error) {
    if (option == "--tiles") {
        options.tiles = value;
    } else if (option == "--tiles-attribution") {
        options.attribution = value;
    } else if (option == "--mbtiles") {
        options.mbtiles = value;
    } else if (option == "--tiles-cache") {
        options.cacheFile = value;
    } else if (option == "--tiles-cache-mb") {
        const auto megabytes = readInt(value);
        if (!megabytes || *megabytes < 1) {
            // The option was recognised, so the function still returns true: callers must look at
            // error as well. Only the first 20 characters of the value are quoted.
            error = "--tiles-cache-mb: \"" + std::string(value.substr(0, 20)) +
                    "\" is not a number of megabytes";
        } else {
            // Widened before multiplying: 4096 megabytes are 4294967296 bytes, too many for a
            // 32-bit int.
            options.cacheBytes = static_cast<std::int64_t>(*megabytes) * 1024 * 1024;
        }
    } else {
        return false;
    }
    return true;
}

std::string tileUserAgent() {
    return "Dovrel/" DOVREL_VERSION " (satellite dish installation; local map service)";
}

bool openTiles(const TileOptions& options, const std::function<void(const std::string&)>& log,
               TileSetup& setup, std::string& error) {
    if (!options.mbtiles.empty() && !options.tiles.empty()) {
        error = "--tiles and --mbtiles: one source at a time";
        return false;
    }
    if (!options.mbtiles.empty()) {
        auto pack = MbtilesPack::open(options.mbtiles, error);
        if (!pack) {
            return false;
        }
        setup.description = "the pack " + options.mbtiles;
        setup.source = std::move(pack);
        return true;
    }
    if (options.tiles.empty()) {
        // Success with setup.source left null: callers must test the source before using it.
        return true;
    }
    RemoteTileOptions remote;
    std::string text = options.tiles;
    // A preset's name is tried first; any other text is taken as an address template and judged by
    // parse below.
    if (const TilePreset* preset = findTilePreset(options.tiles)) {
        text = preset->urlTemplate;
        remote.attribution = preset->attribution;
        remote.maxZoom = preset->maxZoom;
        setup.description = "the " + options.tiles + " tiles";
    } else {
        setup.description = "the tiles of the address given";
    }
    // Comes after the preset so that the user's text replaces the preset's attribution.
    if (!options.attribution.empty()) {
        remote.attribution = options.attribution;
    }
    // The address is parsed before the cache is opened, so a mistyped one is reported without
    // touching the cache file.
    const auto url = TileUrlTemplate::parse(text, error);
    if (!url) {
        error = "--tiles: " + error;
        return false;
    }
    const std::string cacheFile =
        options.cacheFile.empty() ? defaultCacheFile().string() : options.cacheFile;
    setup.cache = TileCache::open(cacheFile, options.cacheBytes, error);
    if (!setup.cache) {
        return false;
    }
    remote.fetch.userAgent = tileUserAgent();
    setup.source = std::make_unique<RemoteTileSource>(*url, remote, setup.cache.get(), log);
    setup.description += ", cached in " + cacheFile;
    return true;
}

} // namespace dovrel::mapd
