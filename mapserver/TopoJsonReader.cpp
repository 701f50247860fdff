/*
 * Turns one object of a TopoJSON file into polygons and placed names. readTopoJson() loads the
 * file and decodes the topology's shared arcs once with decodeArcs(); readPolygon() then builds a
 * polygon's rings by stitching those arcs together by index. The arcs must be decoded first, since
 * the geometries hold arc numbers and no coordinates. Errors thrown on the way leave through
 * namingFileOnError().
 */
#include "TopoJsonReader.hpp"

#include "JsonFileErrors.hpp"
#include "PolygonArea.hpp"

#include <cmath>
#include <cstdint>
#include <simdjson.h>
#include <stdexcept>

namespace dovrel::mapd {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;

// Arcs decoded to degrees: quantised topologies store each position as a delta from the previous
// one, in units of the transform's scale.
std::vector<Ring> decodeArcs(element topology) {
    double scale[2] = {1.0, 1.0};
    double translate[2] = {0.0, 0.0};
    element transform;
    // Without a transform the scale stays 1 and the translation 0, so the formula below leaves
    // plain coordinates unchanged.
    const bool quantised = topology["transform"].get(transform) == simdjson::SUCCESS;
    if (quantised) {
        for (int axis = 0; axis < 2; ++axis) {
            scale[axis] = transform["scale"].at(static_cast<std::size_t>(axis)).get_double();
            translate[axis] =
                transform["translate"].at(static_cast<std::size_t>(axis)).get_double();
        }
    }
    std::vector<Ring> arcs;
    for (element arc : topology["arcs"].get_array()) {
        Ring ring;
        // The running position restarts at zero for each arc, since the first position of a
        // quantised arc is absolute. With scale 0.5 and translate -180, stored x values 10, 2, -1
        // add up to 10, 12, 11 and become -175, -174, -174.5.
        double x = 0.0;
        double y = 0.0;
        for (element position : arc.get_array()) {
            const double px = position.at(0).get_double();
            const double py = position.at(1).get_double();
            x = quantised ? x + px : px;
            y = quantised ? y + py : py;
            ring.push_back({x * scale[0] + translate[0], y * scale[1] + translate[1]});
        }
        arcs.push_back(std::move(ring));
    }
    return arcs;
}

// A ring stitched from arc indices; ~i is arc i reversed, and each arc after the first starts
// where the previous one ended.
Ring stitch(array indices, const std::vector<Ring>& arcs) {
    Ring ring;
    for (element index : indices) {
        const auto i = index.get_int64().value();
        const bool reversed = i < 0;
        // Complement rather than negation, so that arc 0 can be reversed too: -1 is arc 0 and -3
        // is arc 2, both read backwards.
        const auto arcIndex = static_cast<std::size_t>(reversed ? ~i : i);
        if (arcIndex >= arcs.size()) {
            throw std::runtime_error("arc index " + std::to_string(i) + " out of range");
        }
        const Ring& arc = arcs[arcIndex];
        for (std::size_t k = 0; k < arc.size(); ++k) {
            // The joint is already in the ring as the end of the previous arc: arcs A B C and C D
            // A give A B C D A, with C once.
            if (k == 0 && !ring.empty()) {
                continue;
            }
            ring.push_back(reversed ? arc[arc.size() - 1 - k] : arc[k]);
        }
    }
    return ring;
}

Polygon readPolygon(array rings, const std::vector<Ring>& arcs) {
    Polygon polygon;
    for (element ring : rings) {
        polygon.rings.push_back(stitch(ring.get_array(), arcs));
    }
    return polygon;
}

} // namespace

Geography readTopoJson(const std::string& path, const std::string& objectName) {
    return namingFileOnError(path, [&] {
        Geography geography;
        // The parser owns the parsed document, so it must outlive the elements and string views
        // taken from it.
        simdjson::dom::parser parser;
        const element topology = parser.load(path);
        const std::vector<Ring> arcs = decodeArcs(topology);
        element object;
        if (topology["objects"][objectName].get(object) != simdjson::SUCCESS) {
            throw std::runtime_error("no object named " + objectName);
        }
        for (element geometry : object["geometries"].get_array()) {
            std::string_view type;
            if (geometry["type"].get(type) != simdjson::SUCCESS) {
                continue;
            }
            // Polygons from this index on belong to this geometry; a geometry of another type adds
            // none and gets no name.
            const std::size_t first = geography.polygons.size();
            if (type == "Polygon") {
                geography.polygons.push_back(readPolygon(geometry["arcs"].get_array(), arcs));
            } else if (type == "MultiPolygon") {
                for (element polygon : geometry["arcs"].get_array()) {
                    geography.polygons.push_back(readPolygon(polygon.get_array(), arcs));
                }
            }
            std::string_view name;
            if (geography.polygons.size() == first ||
                geometry["properties"]["name"].get(name) != simdjson::SUCCESS) {
                continue;
            }
            const Polygon* largest = nullptr;
            // Starting below zero lets a polygon of area 0 be chosen; on equal areas the first one
            // stays.
            double largestArea = -1.0;
            for (std::size_t i = first; i < geography.polygons.size(); ++i) {
                const Polygon& p = geography.polygons[i];
                const double area = p.rings.empty() ? 0.0 : ringArea(unwrapped(p.rings.front()));
                if (area > largestArea) {
                    largestArea = area;
                    largest = &p;
                }
            }
            if (largest != nullptr && !largest->rings.empty()) {
                LonLat centre = ringCentre(unwrapped(largest->rings.front()));
                // Brings the longitude back into -180 to 180: 190 becomes -170.
                centre.lon = std::remainder(centre.lon, 360.0);
                geography.names.push_back({std::string(name), centre, largestArea});
            }
        }
        return geography;
    });
}

} // namespace dovrel::mapd
