/*
 * Turns GeoJSON text into lists of rings of longitude and latitude, with each polygon of a feature
 * stored as its own entry. readGeoJson walks the features and passes the coordinates down through
 * readPolygon and readRing, which consume the parser's forward-only values as they go. Errors
 * thrown on the way pass through namingFileOnError, which puts the path in front.
 */
#include "GeoJsonReader.hpp"

#include "JsonFileErrors.hpp"

#include <simdjson.h>
#include <stdexcept>

namespace dovrel::mapd {

namespace {

using simdjson::ondemand::array;
using simdjson::ondemand::value;

Ring readRing(array points) {
    Ring ring;
    for (value point : points) {
        LonLat p;
        int axis = 0;
        for (value coordinate : point.get_array()) {
            const double v = coordinate.get_double();
            // GeoJSON puts longitude first; a third number such as a height is read but dropped,
            // so [8.5, 47.4, 400] gives lon 8.5 and lat 47.4.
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
    for (value ring : rings) {
        polygon.rings.push_back(readRing(ring.get_array()));
    }
    return polygon;
}

} // namespace

Geography readGeoJson(const std::string& path) {
    return namingFileOnError(path, [&] {
        Geography geography;
        // The document reads from this buffer and the parser while it is iterated, so both must
        // outlive the loop.
        const simdjson::padded_string json = simdjson::padded_string::load(path);
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(json);
        for (value feature : document["features"].get_array()) {
            value geometry = feature["geometry"];
            if (geometry.is_null()) {
                continue;
            }
            const std::string_view type = geometry["type"].get_string();
            if (type == "Polygon") {
                geography.polygons.push_back(readPolygon(geometry["coordinates"].get_array()));
            } else if (type == "MultiPolygon") {
                for (value polygon : geometry["coordinates"].get_array()) {
                    geography.polygons.push_back(readPolygon(polygon.get_array()));
                }
            }
        }
        return geography;
    });
}

} // namespace dovrel::mapd
