#include "CellTiler.hpp"

#include "PolygonArea.hpp"

#include <cmath>
#include <limits>

namespace dovrel::mapd {

namespace {

enum class Axis { Lon, Lat };

double coordinate(const LonLat& p, Axis axis) {
    return axis == Axis::Lon ? p.lon : p.lat;
}

// The point of segment a-b where the axis coordinate equals `at` (exactly `at` on that axis).
LonLat crossing(const LonLat& a, const LonLat& b, Axis axis, double at) {
    const double t = (at - coordinate(a, axis)) / (coordinate(b, axis) - coordinate(a, axis));
    if (axis == Axis::Lon) {
        return {at, a.lat + t * (b.lat - a.lat)};
    }
    return {a.lon + t * (b.lon - a.lon), at};
}

// One side of a half-plane: below keeps coordinates <= at, otherwise >= at.
bool inside(const LonLat& p, Axis axis, double at, bool below) {
    return below ? coordinate(p, axis) <= at : coordinate(p, axis) >= at;
}

// Sutherland-Hodgman against one half-plane; a closed ring stays closed.
Ring clipRing(const Ring& ring, Axis axis, double at, bool below) {
    Ring out;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const LonLat& previous = ring[(i + n - 1) % n];
        const LonLat& current = ring[i];
        const bool previousIn = inside(previous, axis, at, below);
        const bool currentIn = inside(current, axis, at, below);
        if (currentIn != previousIn) {
            out.push_back(crossing(previous, current, axis, at));
        }
        if (currentIn) {
            out.push_back(current);
        }
    }
    return out;
}

// An open line cut by a half-plane: the pieces on the kept side, each ending on the boundary.
std::vector<Ring> clipLine(const Ring& line, Axis axis, double at, bool below) {
    std::vector<Ring> pieces;
    Ring piece;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool currentIn = inside(line[i], axis, at, below);
        if (i > 0 && currentIn != inside(line[i - 1], axis, at, below)) {
            piece.push_back(crossing(line[i - 1], line[i], axis, at));
            if (!currentIn) {
                pieces.push_back(std::move(piece));
                piece.clear();
            }
        }
        if (currentIn) {
            piece.push_back(line[i]);
        }
    }
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

struct CellRange {
    int column0, column1, row0, row1;
    bool single() const { return column0 == column1 && row0 == row1; }
};

// The cells of `within` that the rings' bounding box touches; empty (column0 > column1) when
// there are no points.
CellRange rangeOf(const std::vector<Ring>& rings, const CellRange& within) {
    double west = std::numeric_limits<double>::max();
    double east = std::numeric_limits<double>::lowest();
    double south = west;
    double north = east;
    for (const Ring& ring : rings) {
        for (const LonLat& p : ring) {
            west = std::min(west, p.lon);
            east = std::max(east, p.lon);
            south = std::min(south, p.lat);
            north = std::max(north, p.lat);
        }
    }
    if (west > east) {
        return {1, 0, 1, 0};
    }
    // A bound on a cell edge belongs to the cell below it, so no cell gets a piece of no width.
    const int column0 = cellColumn(west);
    const int row0 = cellRow(south);
    const int column1 = std::max(column0, cellColumn(east == std::floor(east) ? east - 1.0 : east));
    const int row1 = std::max(row0, cellRow(north == std::floor(north) ? north - 1.0 : north));
    return {std::max(column0, within.column0), std::min(column1, within.column1),
            std::max(row0, within.row0), std::min(row1, within.row1)};
}

bool empty(const CellRange& r) {
    return r.column0 > r.column1 || r.row0 > r.row1;
}

// Splits the range in two at a cell boundary across its longer side.
struct Split {
    Axis axis;
    double at;
    CellRange low, high;
};
Split split(const CellRange& r) {
    if (r.column1 - r.column0 >= r.row1 - r.row0) {
        const int middle = r.column0 + (r.column1 - r.column0 + 1) / 2;
        return {Axis::Lon,
                cellWest(middle),
                {r.column0, middle - 1, r.row0, r.row1},
                {middle, r.column1, r.row0, r.row1}};
    }
    const int middle = r.row0 + (r.row1 - r.row0 + 1) / 2;
    return {Axis::Lat,
            cellSouth(middle),
            {r.column0, r.column1, r.row0, middle - 1},
            {r.column0, r.column1, middle, r.row1}};
}

void tileFill(std::vector<Ring> rings, const CellRange& within, TiledMap& map) {
    const CellRange range = rangeOf(rings, within);
    if (empty(range)) {
        return;
    }
    if (range.single()) {
        map.fills[static_cast<std::size_t>(cellIndex(range.column0, range.row0))].push_back(
            {std::move(rings)});
        return;
    }
    const Split s = split(range);
    for (const bool below : {true, false}) {
        std::vector<Ring> part;
        for (const Ring& ring : rings) {
            Ring clipped = clipRing(ring, s.axis, s.at, below);
            if (clipped.size() >= 3) {
                part.push_back(std::move(clipped));
            }
        }
        if (!part.empty()) {
            tileFill(std::move(part), below ? s.low : s.high, map);
        }
    }
}

void tileLine(std::vector<Ring> lines, const CellRange& within, TiledMap& map) {
    const CellRange range = rangeOf(lines, within);
    if (empty(range)) {
        return;
    }
    if (range.single()) {
        auto& cell = map.lines[static_cast<std::size_t>(cellIndex(range.column0, range.row0))];
        for (Ring& line : lines) {
            cell.push_back(std::move(line));
        }
        return;
    }
    const Split s = split(range);
    for (const bool below : {true, false}) {
        std::vector<Ring> part;
        for (const Ring& line : lines) {
            for (Ring& piece : clipLine(line, s.axis, s.at, below)) {
                if (piece.size() >= 2) {
                    part.push_back(std::move(piece));
                }
            }
        }
        if (!part.empty()) {
            tileLine(std::move(part), below ? s.low : s.high, map);
        }
    }
}

bool onAntimeridian(const LonLat& a, const LonLat& b) {
    return std::abs(a.lon) == 180.0 && a.lon == b.lon;
}

// A ring as the lines to draw: closed, and without the edges along 180 degrees where the data
// cuts the land that crosses it (no coast is there).
std::vector<Ring> outlinePieces(const Ring& ring) {
    std::vector<Ring> pieces;
    if (ring.size() < 2) {
        return pieces;
    }
    Ring closed = ring;
    if (closed.front().lon != closed.back().lon || closed.front().lat != closed.back().lat) {
        closed.push_back(closed.front());
    }
    Ring piece{closed.front()};
    for (std::size_t i = 1; i < closed.size(); ++i) {
        if (onAntimeridian(closed[i - 1], closed[i])) {
            if (piece.size() >= 2) {
                pieces.push_back(std::move(piece));
            }
            piece.clear();
        }
        piece.push_back(closed[i]);
    }
    if (piece.size() >= 2) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

constexpr CellRange wholeWorld{0, cellColumns - 1, 0, cellRows - 1};

// The rings moved by `shift` degrees of longitude and cut to the world between 180 W and 180 E.
std::vector<Ring> shiftedIntoWorld(const std::vector<Ring>& rings, double shift, bool closed) {
    std::vector<Ring> out;
    for (const Ring& ring : rings) {
        Ring moved = ring;
        for (LonLat& p : moved) {
            p.lon += shift;
        }
        std::vector<Ring> inWest;
        if (closed) {
            inWest.push_back(clipRing(moved, Axis::Lon, -180.0, false));
        } else {
            inWest = clipLine(moved, Axis::Lon, -180.0, false);
        }
        for (const Ring& piece : inWest) {
            if (closed) {
                Ring clipped = clipRing(piece, Axis::Lon, 180.0, true);
                if (clipped.size() >= 3) {
                    out.push_back(std::move(clipped));
                }
            } else {
                for (Ring& line : clipLine(piece, Axis::Lon, 180.0, true)) {
                    if (line.size() >= 2) {
                        out.push_back(std::move(line));
                    }
                }
            }
        }
    }
    return out;
}

// Rings that run past 180 degrees on either side, as the parts within the world: data that
// does not cut its land at 180 degrees would otherwise join its ends by a line round the world.
std::vector<std::vector<Ring>> worldParts(const std::vector<Ring>& rings, bool closed) {
    std::vector<std::vector<Ring>> parts;
    for (const double shift : {0.0, 360.0, -360.0}) {
        std::vector<Ring> part = shiftedIntoWorld(rings, shift, closed);
        if (!part.empty()) {
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

} // namespace

TiledMap CellTiler::tile(const Geography& geography, const std::function<void(double)>& progress) {
    TiledMap map;
    for (std::size_t i = 0; i < geography.polygons.size(); ++i) {
        std::vector<Ring> rings;
        std::vector<Ring> outlines;
        for (const Ring& ring : geography.polygons[i].rings) {
            rings.push_back(unwrapped(ring));
            for (Ring& piece : outlinePieces(rings.back())) {
                outlines.push_back(std::move(piece));
            }
        }
        for (std::vector<Ring>& part : worldParts(rings, true)) {
            tileFill(std::move(part), wholeWorld, map);
        }
        for (std::vector<Ring>& part : worldParts(outlines, false)) {
            tileLine(std::move(part), wholeWorld, map);
        }
        if (progress) {
            progress(static_cast<double>(i + 1) / static_cast<double>(geography.polygons.size()));
        }
    }
    map.names = geography.names;
    return map;
}

} // namespace dovrel::mapd
