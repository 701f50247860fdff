#pragma once

#include "MapLevels.hpp"
#include "StaticMapRequest.hpp"

#include <string>

namespace dovrel::mapd {

class MapPainter {
public:
    // The requested map as PNG bytes: land and sea, borders, a graticule, names, the paths and
    // markers, a scale bar and the attribution.
    static std::string paintPng(const StaticMapRequest& request, const MapLevels& levels);
};

} // namespace dovrel::mapd
