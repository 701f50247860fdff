#include "MapComposer.hpp"

#include "MapPainter.hpp"
#include "PngCodec.hpp"
#include "TileImage.hpp"
#include "WebMercator.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace dovrel::mapd {

namespace {

// Where the tiles of a map lie on its image, in image pixels.
struct TileLayout {
    int zoom;         // of the tiles
    bool highDensity; // 512-pixel tiles
    double tileSide;  // image pixels per tile
    double left, top; // the image's corner on the tile zoom's world, in image pixels
    int firstX, lastX, firstY, lastY;
};

// The tiles' zoom gives one tile pixel per image pixel: the request's zoom at scale 1, one more
// at scale 2 (or the source's 512-pixel tiles at the request's zoom). Past the source's deepest
// zoom, its deepest tiles are enlarged.
TileLayout layoutOf(const StaticMapRequest& request, const TileSource& source) {
    const bool doubled = request.scale == 2;
    TileLayout layout{};
    layout.highDensity = doubled && source.hasHighDensity();
    const int wanted = request.zoom + (doubled && !layout.highDensity ? 1 : 0);
    layout.zoom = std::min(wanted, source.maxZoom());
    const double tilePixels = layout.highDensity ? 512.0 : 256.0;
    layout.tileSide = tilePixels * std::ldexp(1.0, wanted - layout.zoom);
    const double world = layout.tileSide * std::ldexp(1.0, layout.zoom);
    const double width = request.width * request.scale;
    const double height = request.height * request.scale;
    // The corner on whole pixels, so that tiles are copied pixel for pixel.
    layout.left = std::round(WebMercator::x(request.center.lon, world) - width / 2.0);
    layout.top = std::round(WebMercator::y(request.center.lat, world) - height / 2.0);
    const int tiles = 1 << layout.zoom;
    layout.firstX = static_cast<int>(std::floor(layout.left / layout.tileSide));
    layout.lastX = static_cast<int>(std::floor((layout.left + width - 1) / layout.tileSide));
    layout.firstY = std::max(0, static_cast<int>(std::floor(layout.top / layout.tileSide)));
    layout.lastY = std::min(
        tiles - 1, static_cast<int>(std::floor((layout.top + height - 1) / layout.tileSide)));
    return layout;
}

void paintTiles(cairo_t* cr, const TileLayout& layout, const std::vector<TileKey>& places,
                const std::vector<Surface>& tiles) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        cairo_surface_t* tile = tiles[i].get();
        if (!tile) {
            continue;
        }
        cairo_save(cr);
        cairo_translate(cr, places[i].x * layout.tileSide - layout.left,
                        places[i].y * layout.tileSide - layout.top);
        // Scaled by its own size: a source may send tiles of another size than it says.
        const double scaleX = layout.tileSide / cairo_image_surface_get_width(tile);
        const double scaleY = layout.tileSide / cairo_image_surface_get_height(tile);
        cairo_scale(cr, scaleX, scaleY);
        cairo_set_source_surface(cr, tile, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), scaleX == 1.0 && scaleY == 1.0
                                                           ? CAIRO_FILTER_NEAREST
                                                           : CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(tile),
                        cairo_image_surface_get_height(tile));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

} // namespace

MapComposer::MapComposer(const MapLevels& levels, TileSource* tiles)
    : levels_(levels), tiles_(tiles) {}

std::string MapComposer::compose(const StaticMapRequest& request) const {
    if (!tiles_ || request.zoom < tiles_->minZoom()) {
        return MapPainter::paintPng(request, levels_);
    }
    const TileLayout layout = layoutOf(request, *tiles_);
    std::vector<TileKey> keys;
    std::vector<TileKey> places; // the same tiles, x not wrapped round the world
    const int tiles = 1 << layout.zoom;
    for (int y = layout.firstY; y <= layout.lastY; ++y) {
        for (int x = layout.firstX; x <= layout.lastX; ++x) {
            keys.push_back({layout.zoom, ((x % tiles) + tiles) % tiles, y});
            places.push_back({layout.zoom, x, y});
        }
    }
    std::vector<Surface> decoded;
    bool whole =
        layout.top >= 0 && layout.top + request.height * request.scale <= tiles * layout.tileSide;
    for (const auto& bytes : tiles_->tiles(keys, layout.highDensity)) {
        decoded.push_back(bytes ? decodeTileImage(*bytes) : nullptr);
        whole = whole && decoded.back();
    }

    const Surface image(cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, request.width * request.scale, request.height * request.scale));
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(image.get()),
                                                                     cairo_destroy);
    cairo_t* cr = context.get();
    // Under missing or unreadable tiles, and beyond the tiles' rows near the poles, the land map.
    if (!whole) {
        MapPainter::paintLandLayer(cr, request, levels_);
    }
    paintTiles(cr, layout, places, decoded);
    MapPainter::paintOverlays(cr, request, whole ? tiles_->attribution() : attribution());
    return encodePng(image.get());
}

std::string MapComposer::attribution() const {
    const std::string land = MapPainter::landAttribution;
    if (!tiles_ || land.find(tiles_->attribution()) != std::string::npos) {
        return land; // the land map's credit already says it (or the source has none)
    }
    return tiles_->attribution() + "; " + land;
}

} // namespace dovrel::mapd
