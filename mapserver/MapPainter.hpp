#pragma once

#include "MapLevels.hpp"
#include "StaticMapRequest.hpp"

#include <cairo.h>
#include <string>

namespace dovrel::mapd {

class MapPainter {
public:
    // The requested map as PNG bytes: land and sea, borders, a graticule, names, the paths and
    // markers, a scale bar and the attribution.
    static std::string paintPng(const StaticMapRequest& request, const MapLevels& levels);

    static constexpr const char* landAttribution = "© OpenStreetMap contributors, Natural Earth";
    // The land map alone (sea, land, borders, graticule, names) over the whole of `cr`, a
    // surface of the request's size times its scale.
    static void paintLandLayer(cairo_t* cr, const StaticMapRequest& request,
                               const MapLevels& levels);
    // What goes over any map: the paths, the markers, the scale bar and the attribution in the
    // bottom right corner.
    static void paintOverlays(cairo_t* cr, const StaticMapRequest& request,
                              const std::string& attribution);
};

} // namespace dovrel::mapd
