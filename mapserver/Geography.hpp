#pragma once

#include <string>
#include <vector>

namespace dovrel::mapd {

// Degrees, east and north positive.
struct LonLat {
    double lon = 0.0;
    double lat = 0.0;
};

using Ring = std::vector<LonLat>;

// An outer ring and its holes (filled even-odd).
struct Polygon {
    std::vector<Ring> rings;
};

struct PlaceName {
    std::string text;
    LonLat position;
    double area = 0.0; // of the named polygon, square degrees: larger names are drawn first
};

// Land as read from a data set: one polygon per island or mainland, borders included.
struct Geography {
    std::vector<Polygon> polygons;
    std::vector<PlaceName> names;
};

} // namespace dovrel::mapd
