#pragma once

#include "Geography.hpp"

#include <string>

namespace dovrel::mapd {

// Reads the Polygon and MultiPolygon features of a GeoJSON FeatureCollection; other geometries
// are skipped. Throws std::runtime_error naming the file on a read or syntax error.
Geography readGeoJson(const std::string& path);

} // namespace dovrel::mapd
