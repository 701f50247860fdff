#pragma once

#include "core/GoogleMapLocation.hpp"
#include "sitemap/GoogleMapColor.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace dovrel {

// One polyline request, drawn as a geodesic through its locations.
struct GoogleMapPath {
    int weight = 5; // line thickness in pixels
    GoogleMapColor color = GoogleMapColor::black;
    bool fill = false;
    GoogleMapColor fillColor = GoogleMapColor::black; // used only when fill is set
    std::vector<GoogleMapLocation> locations;         // vertices in order

    // A path as a layout writes it: segments separated by "|", in any order: "weight:" a whole
    // number from 1 to 100, "color:" and "fillcolor:" colour names, "fill:" true or false, and
    // one segment per location as a marker's ("weight:5|color:red|0,0|0,0"). Nothing when a
    // segment is none of these or a style segment is given twice.
    static std::optional<GoogleMapPath> read(std::string_view text);
};

} // namespace dovrel
