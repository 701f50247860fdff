/*
 * Loads a GeoJSON file into a simdjson tree and copies its Polygon and MultiPolygon rings into a
 * Geography, in file order. Other geometry types add nothing, and a value of an unexpected type
 * throws inside the namingFileOnError call.
 */
#include "GeoJsonReader.hpp"

#include "JsonFileErrors.hpp"

#include <simdjson.h>
#include <stdexcept>

namespace dovrel::mapd {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;

Ring readRing(array points) {
    Ring ring;
    for (element point : points) {
        LonLat p;
        int axis = 0;
        for (element coordinate : point.get_array()) {
            const double v = coordinate.get_double();
            // Longitude comes first in a position; a third value, such as a height, must still be
            // a number but is dropped.
            if (axis == 0) {
                p.lon = v;
            } else if (axis == 1) {
                p.lat = v;
            }
            ++axis;
        }
        if (axis < 2) {
            throw std::runtime_error("a position has fewer than two coordinates");
        }
        ring.push_back(p);
    }
    return ring;
}

Polygon readPolygon(array rings) {
    Polygon polygon;
    for (element ring : rings) {
        polygon.rings.push_back(readRing(ring.get_array()));
    }
    return polygon;
}

} // namespace

Geography readGeoJson(const std::string& path) {
    return namingFileOnError(path, [&] {
        Geography geography;
        // The parser owns the tree that the elements and the type text point into, so it must
        // outlive the loop.
        simdjson::dom::parser parser;
        const element document = parser.load(path);
        for (element feature : document["features"].get_array()) {
            const element geometry = feature["geometry"];
            // Only an explicit null is skipped; a feature without the geometry key throws.
            if (geometry.is_null()) {
                continue;
            }
            const std::string_view type = geometry["type"].get_string();
            if (type == "Polygon") {
                geography.polygons.push_back(readPolygon(geometry["coordinates"].get_array()));
            } else if (type == "MultiPolygon") {
                for (element polygon : geometry["coordinates"].get_array()) {
                    geography.polygons.push_back(readPolygon(polygon.get_array()));
                }
            }
        }
        return geography;
    });
}

} // namespace dovrel::mapd
