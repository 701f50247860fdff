/*
 * Draws a static map with cairo in two layers that share one View, the image's rectangle in world
 * pixels at the requested zoom. The land layer paints the sea over everything, then the land, its
 * lines, the graticule and the country names; the overlay layer adds paths, pins, the scale bar
 * and the credit. paintPng runs both on a fresh surface and encodes it, while each layer can also
 * be called alone on a given context, since it sets its own scale and font and restores the state
 * it found. Within a layer the call order is the stacking order, so later calls cover earlier
 * ones.
 */
#include "MapPainter.hpp"

#include "CellGrid.hpp"
#include "MapFont.hpp"
#include "MapPalette.hpp"
#include "PngCodec.hpp"
#include "WebMercator.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace dovrel::mapd {

namespace {

// Takes the colour as 0xRRGGBBAA: 0x303030ff gives 48/255 for red, green and blue and full
// opacity.
void setColor(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, ((c >> 24) & 0xff) / 255.0, ((c >> 16) & 0xff) / 255.0,
                          ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0);
}

// The image in world pixels: its top left corner and size; world copies repeat every worldSize.
struct View {
    // `left` and `top` may be negative or reach past worldSize: nothing clamps them, so code that
    // turns them into latitudes limits them to the world first.
    double worldSize;
    double left;
    double top;
    double width;
    double height;

    // `copy` shifts the point by whole worlds, so copy -1 is the world to the left of the one that
    // starts at world pixel 0.
    double px(double lon, double copy) const {
        return WebMercator::x(lon, worldSize) + copy * worldSize - left;
    }
    double py(double lat) const { return WebMercator::y(lat, worldSize) - top; }
    int firstCopy() const { return static_cast<int>(std::floor(left / worldSize)); }
    // Inclusive, like firstCopy. With a world of 512 pixels and an image 640 wide centred on
    // longitude 0, left is -64 and the right edge 576, so copies -1, 0 and 1 are drawn.
    int lastCopy() const { return static_cast<int>(std::floor((left + width) / worldSize)); }
};

View viewOf(const StaticMapRequest& request) {
    const double worldSize = WebMercator::worldSize(request.zoom);
    const double cx = WebMercator::x(request.center.lon, worldSize);
    const double cy = WebMercator::y(request.center.lat, worldSize);
    return {worldSize, cx - request.width / 2.0, cy - request.height / 2.0,
            static_cast<double>(request.width), static_cast<double>(request.height)};
}

// The cells one world copy shows, called with the cell index.
template <class Visit> void forVisibleCells(const View& view, int copy, Visit visit) {
    // The view's left edge as seen from this copy, so the longitudes below can be cut to one
    // world, -180 to 180.
    const double copyLeft = view.left - copy * view.worldSize;
    const double west = std::max(-180.0, WebMercator::lon(copyLeft, view.worldSize));
    const double east = std::min(180.0, WebMercator::lon(copyLeft + view.width, view.worldSize));
    // Happens when the image ends exactly where a copy begins: lastCopy still counts that copy,
    // but both limits come out at -180 and it has nothing to show.
    if (west >= east) {
        return;
    }
    const double north = WebMercator::lat(std::max(0.0, view.top), view.worldSize);
    const double south =
        WebMercator::lat(std::min(view.worldSize, view.top + view.height), view.worldSize);
    // Land beyond the projection's latitude limit is drawn along its edge.
    const int row0 = south <= -WebMercator::latitudeLimit + 1e-9 ? 0 : cellRow(south);
    // Rows count from the south, so the north edge gives the last row. The 1e-9 lets a view cut at
    // the projection's edge count as reaching it in spite of rounding, which brings in the rows up
    // to the pole.
    const int row1 = north >= WebMercator::latitudeLimit - 1e-9 ? cellRows - 1 : cellRow(north);
    for (int row = row0; row <= row1; ++row) {
        for (int column = cellColumn(west); column <= cellColumn(east); ++column) {
            visit(cellIndex(column, row), column, row);
        }
    }
}

// Appends one ring or line to the current path without painting it, so a caller can gather many
// and paint them at once. A stored offset is a fraction of a degree from the cell's south-west
// corner: x = 13107 lies 13107 / 65535 = 0.2 degrees east of cellWest(column).
void addRing(cairo_t* cr, const View& view, int copy, std::span<const CellPoint> points, int column,
             int row, bool close) {
    const double west = cellWest(column);
    const double south = cellSouth(row);
    bool first = true;
    for (const CellPoint& p : points) {
        const double x = view.px(west + p.x / cellPointSteps, copy);
        const double y = view.py(south + p.y / cellPointSteps);
        if (first) {
            cairo_move_to(cr, x, y);
            first = false;
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    if (close) {
        cairo_close_path(cr);
    }
}

void paintLand(cairo_t* cr, const View& view, const MapData& data, const MapPalette& palette) {
    for (int copy = view.firstCopy(); copy <= view.lastCopy(); ++copy) {
        forVisibleCells(view, copy, [&](int cell, int column, int row) {
            for (const FillEntry& fill : data.fills(cell)) {
                for (const RingEntry& ring : data.rings(fill)) {
                    addRing(cr, view, copy, data.points(ring), column, row, true);
                }
            }
        });
    }
    // With all rings in one path, the even-odd rule makes a ring inside another a hole, whatever
    // direction either runs in.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, palette.land);
    // The fill also empties the path, so the lines gathered next do not include the rings of the
    // land.
    cairo_fill(cr);

    if (palette.shore == 0 && palette.border == 0) {
        return;
    }
    for (int copy = view.firstCopy(); copy <= view.lastCopy(); ++copy) {
        forVisibleCells(view, copy, [&](int cell, int column, int row) {
            for (const RingEntry& line : data.lines(cell)) {
                // Left open: closing a line would stroke a false straight edge from its last point
                // back to its first.
                addRing(cr, view, copy, data.points(line), column, row, false);
            }
        });
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shore and border stroke the same path, the wide one first so that the thin one stays visible
    // along its middle. The preserving strokes keep the path for the next use, and cairo_new_path
    // drops it at the end.
    if (palette.shore != 0) {
        setColor(cr, palette.shore);
        cairo_set_line_width(cr, 4.0);
        cairo_stroke_preserve(cr);
    }
    if (palette.border != 0) {
        setColor(cr, palette.border);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// Writes text with its baseline starting at x, y, in the font size the caller has set. The path
// must be empty on entry, or its contents would be stroked and filled too. The halo stroke is
// centred on the outlines, so 1.5 of its 3 pixels show outside the letters and the fill then
// covers the inner half.
void haloText(cairo_t* cr, const MapPalette& palette, double x, double y, const char* text) {
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    setColor(cr, palette.halo);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke_preserve(cr);
    setColor(cr, palette.text);
    cairo_fill(cr);
}

// 1, 2 or 5 times a power of ten, the smallest at least `least`.
double niceStep(double least) {
    // `least` must be above zero for the logarithm. For 30 the power is 10 and the result 5 * 10 =
    // 50; for 730 the power is 100 and only the factor 10 is enough, giving 1000.
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= least) {
            return m * power;
        }
    }
    // Reached when rounding in the logarithm leaves even ten times the power just below `least`.
    return 10.0 * power;
}

std::string degreesText(double value, double step, bool latitude) {
    // Just enough decimals to tell neighbouring lines apart: a step of 5 needs none, 0.2 needs one
    // and 0.05 needs two.
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step))), 0, 6);
    char buffer[32];
    // The hemisphere letter stands in for the sign, and a value of exactly zero gets no letter.
    std::snprintf(buffer, sizeof buffer, "%.*f°%s", decimals, std::abs(value),
                  value == 0.0 ? ""
                               : (latitude ? (value > 0 ? "N" : "S") : (value > 0 ? "E" : "W")));
    return buffer;
}

// Lines of latitude and longitude with their values along the top and left edges; drawn from
// zoom 5, where a view may show no coast.
void paintGraticule(cairo_t* cr, const View& view, const StaticMapRequest& request,
                    const MapPalette& palette) {
    if (request.zoom < 5) {
        return;
    }
    const double span = view.width / view.worldSize * 360.0;
    // A quarter of the width, rounded up, keeps the meridians few. An image 640 pixels wide on a
    // world of 8192 spans 28.125 degrees, so the step is niceStep(7.03) = 10. The parallels use
    // the same step.
    const double step = niceStep(span / 4.0);
    const double west = WebMercator::lon(view.left, view.worldSize);
    const double east = WebMercator::lon(view.left + view.width, view.worldSize);
    const double north = WebMercator::lat(std::max(0.0, view.top), view.worldSize);
    const double south =
        WebMercator::lat(std::min(view.worldSize, view.top + view.height), view.worldSize);
    setColor(cr, palette.grid);
    cairo_set_line_width(cr, 1.0);
    // Starts at the first multiple of the step inside the view, so lines keep their places when
    // the map is moved. The longitude may run past 180 here, which is why copy 0 is enough for the
    // whole width.
    for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
        const double x = view.px(lon, 0);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, view.height);
    }
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        const double y = view.py(lat);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, view.width, y);
    }
    cairo_stroke(cr);
    cairo_set_font_size(cr, 10.0);
    // A second pass, after the stroke, so that the labels and their halos lie over the lines.
    for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
        // Only the label is brought back into -180 to 180: a line at 190 is drawn at 190 but reads
        // 170°W.
        const double wrapped = std::remainder(lon, 360.0);
        haloText(cr, palette, view.px(lon, 0) + 3, 12, degreesText(wrapped, step, false).c_str());
    }
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        haloText(cr, palette, 3, view.py(lat) - 3, degreesText(lat, step, true).c_str());
    }
}

// Country names at small zooms, the largest countries first, none over another.
void paintNames(cairo_t* cr, const View& view, const StaticMapRequest& request, const MapData& data,
                const MapPalette& palette) {
    if (!palette.names || request.zoom > 6) {
        return;
    }
    // Pointers into the map data, so sorting moves no entries of the read-only file.
    std::vector<const NameEntry*> names;
    for (const NameEntry& name : data.names()) {
        names.push_back(&name);
    }
    // Larger areas go first because a placed name is never moved: a smaller one gives way to it.
    std::sort(names.begin(), names.end(),
              [](const NameEntry* a, const NameEntry* b) { return a->area > b->area; });
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> placed;
    cairo_set_font_size(cr, 11.0);
    for (const NameEntry* name : names) {
        // Copied because cairo needs a terminating zero, which a string_view does not promise.
        const std::string text(data.text(*name));
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        for (int copy = view.firstCopy(); copy <= view.lastCopy(); ++copy) {
            const double x = view.px(name->lon, copy) - extents.width / 2;
            const double y = view.py(name->lat);
            // The text's box with a 2 pixel margin; y is the baseline, so the box extends upwards
            // from it.
            const Box box{x - 2, y - extents.height - 2, x + extents.width + 2, y + 2};
            // A name that would be cut by the image's edge is left out of this copy, but may still
            // fit in the next one.
            if (box.x0 < 0 || box.y0 < 0 || box.x1 > view.width || box.y1 > view.height) {
                continue;
            }
            const bool overlaps = std::any_of(placed.begin(), placed.end(), [&](const Box& b) {
                return box.x0 < b.x1 && b.x0 < box.x1 && box.y0 < b.y1 && b.y0 < box.y1;
            });
            if (!overlaps) {
                placed.push_back(box);
                haloText(cr, palette, x, y, text.c_str());
            }
        }
    }
}

struct Vector3 {
    double x, y, z;
};

// The point on a unit sphere: x points to latitude 0, longitude 0, and z to the north pole.
Vector3 toUnit(const LonLat& p) {
    const double lon = p.lon * std::numbers::pi / 180.0;
    const double lat = p.lat * std::numbers::pi / 180.0;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// The inverse of toUnit. Both angles come from ratios, so small errors in the vector's length do
// not matter.
LonLat fromUnit(const Vector3& v) {
    return {std::atan2(v.y, v.x) * 180.0 / std::numbers::pi,
            std::atan2(v.z, std::hypot(v.x, v.y)) * 180.0 / std::numbers::pi};
}

// The vertices of a path as drawn: a geodesic leg follows the great circle, in steps of at most
// half a degree, so that it curves on the map.
std::vector<LonLat> densify(const PathLine& path) {
    std::vector<LonLat> out;
    for (std::size_t i = 0; i < path.locations.size(); ++i) {
        if (i > 0 && path.geodesic) {
            const Vector3 a = toUnit(path.locations[i - 1]);
            const Vector3 b = toUnit(path.locations[i]);
            // Rounding can push the product of two equal points just above 1, for which acos would
            // return NaN.
            const double dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0, 1.0);
            const double angle = std::acos(dot);
            // A leg of 10.2 degrees gives ceil(20.4) = 21 steps, hence 20 points between its ends.
            const int steps =
                std::max(1, static_cast<int>(std::ceil(angle * 180.0 / std::numbers::pi / 0.5)));
            const double sine = std::sin(angle);
            // Near-zero sine means ends that coincide or lie opposite each other; the weights
            // would divide by it, so such a leg stays a plain line.
            for (int s = 1; s < steps && sine > 1e-12; ++s) {
                const double t = static_cast<double>(s) / steps;
                const double wa = std::sin((1 - t) * angle) / sine;
                const double wb = std::sin(t * angle) / sine;
                out.push_back(
                    fromUnit({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z}));
            }
        }
        // The given vertex is added unchanged, so corners carry no rounding from the
        // interpolation.
        out.push_back(path.locations[i]);
    }
    // Longitudes made continuous, so a line across 180 degrees goes on into the next copy.
    for (std::size_t i = 1; i < out.size(); ++i) {
        // Works front to back on values already adjusted: 179, -179, -178 becomes 179, 181, 182.
        // Without it the line would run back across the whole map.
        out[i].lon = out[i - 1].lon + std::remainder(out[i].lon - out[i - 1].lon, 360.0);
    }
    return out;
}

void paintPaths(cairo_t* cr, const View& view, const StaticMapRequest& request) {
    for (const PathLine& path : request.paths) {
        const std::vector<LonLat> vertices = densify(path);
        if (vertices.empty()) {
            continue;
        }
        // One copy more on each side, because densify may carry a path beyond its own world: the
        // part at 181 degrees in copy -1 appears at the left edge of copy 0.
        for (int copy = view.firstCopy() - 1; copy <= view.lastCopy() + 1; ++copy) {
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                const double x = view.px(vertices[i].lon, copy);
                const double y = view.py(vertices[i].lat);
                i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
            }
            // Closing affects the outline too: a filled path is stroked all the way round, one
            // without a fill stays open.
            if (path.fill) {
                cairo_close_path(cr);
                setColor(cr, *path.fill);
                cairo_fill_preserve(cr);
            }
            if (path.weight > 0) {
                setColor(cr, path.color);
                cairo_set_line_width(cr, path.weight);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
            // Drops the path when there was no stroke to consume it; otherwise it would join the
            // next copy's.
            cairo_new_path(cr);
        }
    }
}

// A pin whose point is on the location: a round head above a short tail.
void paintPin(cairo_t* cr, double x, double y, const MarkerGroup& marker) {
    const double radius = marker.size == PinSize::Tiny    ? 4.0
                          : marker.size == PinSize::Small ? 6.0
                                                          : 10.0;
    // The head's centre is 2.2 radii above the location, 22 pixels for the largest pin.
    const double headY = y - radius * 2.2;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - radius * 0.8, headY + radius * 0.6);
    // The angles grow clockwise on the image, and cairo takes an end below the start as one turn
    // further, so the arc runs from the lower left over the top to the lower right. Closing the
    // path then draws the right side of the tail.
    cairo_arc(cr, x, headY, radius, std::numbers::pi * 0.8, std::numbers::pi * 0.2);
    cairo_close_path(cr);
    setColor(cr, marker.color);
    cairo_fill_preserve(cr);
    setColor(cr, 0x00000080);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    if (!marker.label.empty() && marker.size == PinSize::Mid) {
        cairo_set_font_size(cr, radius * 1.3);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, marker.label.c_str(), &extents);
        // Subtracting the bearings centres the visible ink of the label, not its origin, on the
        // head.
        cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing,
                      headY - extents.height / 2 - extents.y_bearing);
        setColor(cr, 0x000000ff);
        cairo_show_text(cr, marker.label.c_str());
    }
}

void paintMarkers(cairo_t* cr, const View& view, const StaticMapRequest& request) {
    for (const MarkerGroup& marker : request.markers) {
        for (const LonLat& location : marker.locations) {
            for (int copy = view.firstCopy(); copy <= view.lastCopy(); ++copy) {
                paintPin(cr, view.px(location.lon, copy), view.py(location.lat), marker);
            }
        }
    }
}

std::string distanceText(double metres) {
    char buffer[32];
    if (metres >= 1000.0) {
        std::snprintf(buffer, sizeof buffer, "%g km", metres / 1000.0);
    } else {
        // %g drops trailing zeros, so a scale bar of 500 reads "500 m" and one of 2000 "2 km".
        std::snprintf(buffer, sizeof buffer, "%g m", metres);
    }
    return buffer;
}

void paintScaleBar(cairo_t* cr, const View& view, const StaticMapRequest& request,
                   const MapPalette& palette) {
    const double perPixel = WebMercator::metresPerPixel(request.center.lat, request.zoom);
    // The bar is a round distance at least 60 pixels long. At 100 metres per pixel, niceStep(6000)
    // gives 10000 metres, a bar of 100 pixels marked "10 km". The length holds at the centre's
    // latitude, as the scale of this projection changes with latitude.
    const double metres = niceStep(perPixel * 60.0);
    const double length = metres / perPixel;
    const double x = 8;
    const double y = view.height - 10;
    cairo_move_to(cr, x, y - 5);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + length, y);
    cairo_line_to(cr, x + length, y - 5);
    setColor(cr, palette.halo);
    cairo_set_line_width(cr, 4.0);
    cairo_stroke_preserve(cr);
    setColor(cr, palette.text);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 10.0);
    haloText(cr, palette, x + 3, y - 4, distanceText(metres).c_str());
}

void paintAttribution(cairo_t* cr, const View& view, const char* attribution) {
    if (*attribution == '\0') {
        return;
    }
    cairo_set_font_size(cr, 9.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, attribution, &extents);
    // Placed from the right edge by the advance width, so the text ends 4 pixels inside the image
    // whatever its length.
    const double x = view.width - extents.x_advance - 4;
    const double y = view.height - 4;
    cairo_rectangle(cr, x - 3, y - extents.height - 3, extents.x_advance + 6, extents.height + 6);
    // A translucent white plate with fixed colours keeps the credit readable over any style or
    // tile.
    setColor(cr, 0xffffffb0);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    setColor(cr, 0x303030ff);
    cairo_show_text(cr, attribution);
}

} // namespace

std::string MapPainter::paintPng(const StaticMapRequest& request, const MapLevels& levels) {
    const Surface surface(cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, request.width * request.scale, request.height * request.scale));
    // Declared after the surface and so destroyed before it, also when a layer throws.
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                                     cairo_destroy);
    paintLandLayer(context.get(), request, levels);
    paintOverlays(context.get(), request, landAttribution);
    return encodePng(surface.get());
}

void MapPainter::paintLandLayer(cairo_t* cr, const StaticMapRequest& request,
                                const MapLevels& levels) {
    cairo_save(cr);
    cairo_scale(cr, request.scale, request.scale);
    cairo_set_font_face(cr, mapFontFace());
    const MapPalette& palette = MapPalette::of(request.style);
    const View view = viewOf(request);
    const MapData& data = levels.forZoom(request.zoom);
    setColor(cr, palette.sea);
    // Covers the whole surface, so water is simply where no land is filled later.
    cairo_paint(cr);
    paintLand(cr, view, data, palette);
    paintGraticule(cr, view, request, palette);
    paintNames(cr, view, request, data, palette);
    // Also undoes the fill rule and line join set by paintLand, which would otherwise carry over
    // to the overlays.
    cairo_restore(cr);
}

void MapPainter::paintOverlays(cairo_t* cr, const StaticMapRequest& request,
                               const std::string& attribution) {
    cairo_save(cr);
    cairo_scale(cr, request.scale, request.scale);
    cairo_set_font_face(cr, mapFontFace());
    // Built from the same request as the land layer's view, so paths and pins line up with the map
    // below.
    const View view = viewOf(request);
    paintPaths(cr, view, request);
    paintMarkers(cr, view, request);
    paintScaleBar(cr, view, request, MapPalette::of(request.style));
    paintAttribution(cr, view, attribution.c_str());
    cairo_restore(cr);
}

} // namespace dovrel::mapd
