/*
 * Builds an offline tile pack for the surroundings of a place. The options are read and the tile
 * list computed and bounded before a tile source is opened or a file created, so a bad command
 * line costs nothing. Tiles then go batch by batch from the source to the pack writer, with
 * further rounds for those that failed while the source was pausing. Errors end with status 2; a
 * pack that lacks some tiles, but not all, still counts as success.
 */
#include "PackCommand.hpp"

#include "MbtilesPack.hpp"
#include "TileOptions.hpp"
#include "WebMercator.hpp"
#include "text/NumberReader.hpp"
#include "text/NumberWriter.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <optional>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace dovrel::mapd {

namespace {

constexpr const char* usage =
    "usage: dovrel-mapd pack --tiles URL_TEMPLATE|osm --around LAT,LON --radius-km R "
    "--zooms Z1-Z2 [--tiles-attribution TEXT] [--tiles-cache FILE] OUT.mbtiles";

int fail(const std::string& message) {
    std::cerr << "dovrel-mapd pack: " << message << "\n";
    return 2;
}

// "A,B" or "A-B" read as two numbers.
template <class Read,
          class Number = typename std::invoke_result_t<Read, std::string_view>::value_type>
std::optional<std::pair<Number, Number>> readPair(std::string_view text, char separator,
                                                  Read read) {
    // The search starts at the second character so that a leading minus is not taken for the
    // separator: "-3-5" splits into "-3" and "5", and "12-15" into 12 and 15. An empty first part
    // finds no separator or fails to read.
    const std::size_t at = text.find(separator, 1);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const auto first = read(text.substr(0, at));
    const auto second = read(text.substr(at + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::pair{*first, *second};
}

// Tiles asked for in one call; the source's pause is honoured between calls.
constexpr std::size_t batch = 16;
constexpr int maxRounds = 3;

// Looks at the two-byte marker every JPEG starts with.
bool isJpeg(const std::string& image) {
    return image.size() >= 2 && static_cast<unsigned char>(image[0]) == 0xff &&
           static_cast<unsigned char>(image[1]) == 0xd8;
}

int tileIndex(double worldPixels) {
    // Rounds down, not towards zero: a position a little west of the world's left edge, say -0.2
    // tiles, must give column -1, while a plain cast would give 0.
    return static_cast<int>(std::floor(worldPixels / WebMercator::tileSize));
}

// One line per tenth on a pipe, one line that rewrites itself on a terminal.
void showProgress(std::size_t done, std::size_t total) {
    const bool terminal = isatty(STDERR_FILENO);
    // The lower bound of 1 keeps the remainder from dividing by zero below 10 tiles. On a pipe,
    // 250 tiles give a line every 25.
    if (terminal || done == total || done % std::max<std::size_t>(1, total / 10) == 0) {
        std::cerr << (terminal ? "\r" : "") << "Packed " << done << " of " << total << " tiles"
                  << (terminal && done != total ? "" : "\n") << std::flush;
    }
}

} // namespace

std::vector<TileKey> tilesAround(double lat, double lon, double radiusKm, int fromZoom,
                                 int toZoom) {
    // About 111.2 km. The tiles cover the box around the circle, not just the circle: 10 km at
    // latitude 60 gives about 0.09 degrees north and south, and 0.18 east and west, as the cosine
    // there is 0.5.
    constexpr double kmPerDegree = 6371.0088 * std::numbers::pi / 180.0;
    const double dLat = radiusKm / kmPerDegree;
    // The floor of 0.01 avoids a division by nearly zero close to the poles, and the cap of 180
    // keeps the box within one turn of the globe.
    const double dLon =
        std::min(180.0, dLat / std::max(0.01, std::cos(lat * std::numbers::pi / 180.0)));
    std::vector<TileKey> keys;
    for (int z = fromZoom; z <= toZoom; ++z) {
        const double world = WebMercator::worldSize(z);
        const int tiles = 1 << z;
        // Near the 180th meridian x0 may be negative or x1 lie beyond the last column; they stay
        // unwrapped here so that the loop still runs from west to east.
        const int x0 = tileIndex(WebMercator::x(lon - dLon, world));
        const int x1 = tileIndex(WebMercator::x(lon + dLon, world));
        // Rows grow southwards, so the northern edge gives the first row. Rows do not wrap as
        // columns do; they are clamped to the grid.
        const int y0 = std::max(0, tileIndex(WebMercator::y(std::min(85.0, lat + dLat), world)));
        const int y1 =
            std::min(tiles - 1, tileIndex(WebMercator::y(std::max(-85.0, lat - dLat), world)));
        for (int y = y0; y <= y1; ++y) {
            // At low zooms the box may reach past a whole turn; the cap lists each column once.
            for (int x = x0; x <= std::min(x1, x0 + tiles - 1); ++x) {
                // C++ remainders keep the sign, hence the added turn: with 8 columns, -1 becomes 7
                // and 8 becomes 0.
                keys.push_back({z, ((x % tiles) + tiles) % tiles, y});
                // Stops at one key over the limit, which is how the caller tells too many from
                // exactly the limit.
                if (keys.size() > maxPackTiles) {
                    return keys;
                }
            }
        }
    }
    return keys;
}

int runPackCommand(int argc, char** argv) {
    TileOptions options;
    std::optional<std::pair<double, double>> around;
    std::optional<double> radius;
    std::optional<std::pair<int, int>> zooms;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (!option.starts_with("--")) {
            if (!out.empty()) {
                return fail(usage);
            }
            out = option;
            continue;
        }
        if (i + 1 >= argc) {
            return fail(usage);
        }
        // The value is taken whatever it starts with, so a southern latitude such as -33.9 works
        // after --around.
        const std::string_view value = argv[++i];
        std::string error;
        if (option == "--around") {
            around = readPair(value, ',', readDouble);
            if (!around || std::abs(around->first) > 85.0 || std::abs(around->second) > 180.0) {
                return fail("--around: \"" + std::string(value.substr(0, 40)) +
                            "\" is not LAT,LON in degrees");
            }
        } else if (option == "--radius-km") {
            radius = readDouble(value);
            if (!radius || *radius <= 0.0 || *radius > 100.0) {
                return fail("--radius-km: a distance above 0 and at most 100 km");
            }
        } else if (option == "--zooms") {
            zooms = readPair(value, '-', readInt);
            if (!zooms || zooms->first < 0 || zooms->first > zooms->second || zooms->second > 22) {
                return fail("--zooms: \"" + std::string(value.substr(0, 20)) +
                            "\" is not Z1-Z2 with 0 <= Z1 <= Z2 <= 22");
            }
        } else if (option == "--mbtiles" || !takeTileOption(option, value, options, error)) {
            // A ready pack is not accepted as the source here, and an option nobody knows ends
            // here too. An option that is known but has a bad value shows its own message below.
            return fail(usage);
        } else if (!error.empty()) {
            return fail(error);
        }
    }
    if (options.tiles.empty() || !around || !radius || !zooms || out.empty()) {
        return fail(usage);
    }
    const std::vector<TileKey> keys =
        tilesAround(around->first, around->second, *radius, zooms->first, zooms->second);
    if (keys.size() > maxPackTiles) {
        return fail("more than " + std::to_string(maxPackTiles) +
                    " tiles: a smaller radius or fewer zooms");
    }
    std::string error;
    TileSetup setup;
    if (!openTiles(
            options, [](const std::string& line) { std::cerr << line << "\n"; }, setup, error)) {
        return fail(error);
    }
    // Can be checked only now, since the source tells its highest zoom once opened.
    if (zooms->second > setup.source->maxZoom()) {
        return fail("--zooms: the source's tiles go to zoom " +
                    std::to_string(setup.source->maxZoom()));
    }
    auto writer = MbtilesWriter::create(out, error);
    if (!writer) {
        return fail(error);
    }
    std::cerr << "Packing " << keys.size() << " tiles from " << setup.description << "\n";
    // Tiles the source failed to give are asked again, after its pause, while failures come.
    std::vector<TileKey> pending = keys;
    std::size_t packed = 0;
    bool jpeg = false;
    for (int round = 0; round < maxRounds && !pending.empty(); ++round) {
        std::vector<TileKey> failed;
        bool paused = false;
        for (std::size_t first = 0; first < pending.size(); first += batch) {
            // Waits out whatever pause the source has set, before the first batch of a new round
            // as well.
            std::this_thread::sleep_for(setup.source->pausedFor());
            // The last batch may be short: 40 tiles go as 16, 16 and 8.
            const std::vector<TileKey> part(pending.begin() + static_cast<std::ptrdiff_t>(first),
                                            pending.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  pending.size(), first + batch)));
            const auto images = setup.source->tiles(part, false);
            // Remembers a pause seen after any batch, since it may be over by the end of the
            // round.
            paused = paused || setup.source->pausedFor().count() > 0;
            for (std::size_t i = 0; i < part.size(); ++i) {
                if (!images[i]) {
                    failed.push_back(part[i]);
                    continue;
                }
                // A pack states one format for all its tiles, so the first tile stored decides it.
                jpeg = jpeg || (packed == 0 && isJpeg(*images[i]));
                writer->add(part[i], *images[i]);
                showProgress(++packed, keys.size());
            }
        }
        // Without a pause the failures are taken as final and the loop ends; with one, only the
        // failed tiles go into the next round.
        pending = paused ? std::move(failed) : std::vector<TileKey>{};
    }
    const std::size_t missing = keys.size() - packed;
    // On a terminal the progress line gets its line break only at the full count, which was not
    // reached here.
    if (missing > 0 && isatty(STDERR_FILENO)) {
        std::cerr << "\n"; // ends the progress line
    }
    const std::string name = writeFixed(around->first, 6) + "," + writeFixed(around->second, 6);
    writer->metadata("name", "Dovrel " + name);
    writer->metadata("format", jpeg ? "jpg" : "png");
    writer->metadata("type", "baselayer");
    writer->metadata("minzoom", std::to_string(zooms->first));
    writer->metadata("maxzoom", std::to_string(zooms->second));
    // Longitude comes first here, the reverse of the order in the name above.
    writer->metadata("center", writeFixed(around->second, 6) + "," + writeFixed(around->first, 6) +
                                   "," + std::to_string(zooms->second));
    writer->metadata("attribution", setup.source->attribution());
    if (missing == keys.size()) {
        // Leaves without finish(), so the writer's destructor deletes the side file.
        return fail("no tile could be downloaded; nothing written");
    }
    // Failed inserts surface here, as add() and metadata() return nothing.
    if (!writer->finish(error)) {
        return fail(error);
    }
    std::cerr << "Wrote " << out << ": " << keys.size() - missing << " tiles";
    if (missing > 0) {
        std::cerr << " (" << missing << " missing: the land map shows there)";
    }
    std::cerr << "\n";
    return 0;
}

} // namespace dovrel::mapd
