#pragma once

#include "core/GoogleMapLocation.hpp"
#include "sitemap/GoogleMapColor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

enum class GoogleMapMarkerSize { Tiny, Small, Mid };

// The name sent to the service: "tiny", "small" or "mid".
std::string_view markerSizeName(GoogleMapMarkerSize size);

// One marker request: the style shared by every location it is drawn at.
struct GoogleMapMarker {
    GoogleMapMarkerSize size = GoogleMapMarkerSize::Tiny;
    GoogleMapColor color = GoogleMapColor::black;
    std::string label; // character(s) drawn in the marker
    std::vector<GoogleMapLocation> locations;
    std::string iconeURL; // address of a custom icon image; empty for the service's own

    // A marker as a layout writes it: segments separated by "|", in any order: "size:" tiny,
    // small or mid, "color:" a colour name, "label:" text, "icon:" an address, and one segment
    // per location, either "LAT,LON" (degrees, strict numbers) or "address:" text
    // ("size:mid|color:red|label:S|0,0"). Nothing when a segment is none of these, a word is
    // unknown or a style segment is given twice.
    static std::optional<GoogleMapMarker> read(std::string_view text);
};

} // namespace dovrel
