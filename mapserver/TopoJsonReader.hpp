#pragma once

#include "Geography.hpp"

#include <string>

namespace dovrel::mapd {

// Reads the Polygon and MultiPolygon geometries of one object of a TopoJSON topology (quantised
// or not), with a name for each geometry that has a "name" property, placed at the centre of its
// largest polygon. Throws std::runtime_error naming the file on a read or format error.
Geography readTopoJson(const std::string& path, const std::string& objectName);

} // namespace dovrel::mapd
