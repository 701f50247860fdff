// The map service's static-map query on hostile texts. The input is the query after "?",
// decoded as the service's HTTP server decodes it. Properties: a refused query gets a short
// reason; an accepted one has every value in its range, and paints (at most 64 pixels a side,
// so that each input stays quick) into a PNG image.

#include "CellTiler.hpp"
#include "FuzzCheck.hpp"
#include "GeoJsonReader.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "MapPainter.hpp"
#include "RequestTarget.hpp"
#include "StaticMapRequest.hpp"
#include "TempDir.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace dovrel;
using namespace dovrel::mapd;

namespace {

constexpr std::size_t longestReason = 200;
constexpr int paintedSide = 64;

// The fixture's land, converted once for the process.
const MapLevels& fixtureLevels() {
    // Declared before levels, so it is destroyed after it: function statics go in reverse order,
    // and the folder outlives the opened map data.
    static const test::TempDir folder;
    static const std::unique_ptr<MapLevels> levels = [] {
        // The file has to be in the folder before MapLevels::open looks there. A fixture that does
        // not open aborts on the first input, with error as the detail, so no input runs without
        // land to paint.
        MapDataWriter::write(
            CellTiler::tile(readGeoJson(std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json")),
            (folder.path() / "world-110m.dmap").string());
        std::string error;
        std::unique_ptr<MapLevels> opened = MapLevels::open(folder.path().string(), error);
        fuzz::require(opened != nullptr, "the fixture's land opens", error);
        return opened;
    }();
    return *levels;
}

// Both ends of each range count as places, so longitudes -180 and 180 both pass.
bool placed(const LonLat& location) {
    return std::isfinite(location.lat) && std::isfinite(location.lon) && location.lat >= -90.0 &&
           location.lat <= 90.0 && location.lon >= -180.0 && location.lon <= 180.0;
}

void checkRanges(const StaticMapRequest& request) {
    fuzz::require(placed(request.center), "the centre is a place");
    fuzz::require(request.zoom >= 0 && request.zoom <= maxZoom && request.width >= 1 &&
                      request.width <= maxImageSide && request.height >= 1 &&
                      request.height <= maxImageSide && (request.scale == 1 || request.scale == 2),
                  "zoom, size and scale are in range");
    // One total runs over the marker groups and the paths together, so two lists that each keep to
    // maxLocations still fail when their sum exceeds it. The centre is not counted.
    std::size_t locations = 0;
    for (const MarkerGroup& marker : request.markers) {
        // size() counts bytes, so a label of one multi-byte character would fail here; an empty
        // label passes.
        fuzz::require(marker.label.size() <= 1, "a label is one character at most", marker.label);
        fuzz::require(std::all_of(marker.locations.begin(), marker.locations.end(), placed),
                      "every marker location is a place");
        locations += marker.locations.size();
    }
    for (const PathLine& path : request.paths) {
        fuzz::require(path.weight >= 0 && path.weight <= 64, "a path weight is in range");
        fuzz::require(std::all_of(path.locations.begin(), path.locations.end(), placed),
                      "every path location is a place");
        locations += path.locations.size();
    }
    fuzz::require(locations <= maxLocations, "the locations are bounded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MapLevels& levels = fixtureLevels();
    HttpRequest request;
    readTarget("/maps/api/staticmap?" + std::string(reinterpret_cast<const char*>(data), size),
               request);
    const QueryParameters query{{request.query.begin(), request.query.end()}};
    std::string reason;
    const std::optional<StaticMapRequest> parsed = StaticMapRequestParser::parse(query, reason);
    if (!parsed) {
        fuzz::require(!reason.empty() && reason.size() <= longestReason,
                      "a refused query gets a short reason", reason);
        return 0;
    }
    // Runs on the request as parsed, before the sides are cut below: afterwards a width beyond
    // maxImageSide would already be 64 and pass unnoticed.
    checkRanges(*parsed);
    StaticMapRequest small = *parsed;
    // Only larger sides shrink: a 640 by 10 request is painted as 64 by 10. Zoom, scale, markers
    // and paths stay as parsed.
    small.width = std::min(small.width, paintedSide);
    small.height = std::min(small.height, paintedSide);
    const std::string png = MapPainter::paintPng(small, levels);
    // The eight bytes are the PNG signature, and the size must exceed them so that a bare
    // signature fails. The image itself is not decoded.
    fuzz::require(png.size() > 8 && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0,
                  "an accepted query paints a PNG image");
    return 0;
}
