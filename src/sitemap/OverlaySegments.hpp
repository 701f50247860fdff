#pragma once

#include "core/GoogleMapLocation.hpp"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// The segments of a marker's or path's text in a layout, separated by "|": style segments
// "KEY:VALUE" with their keys from a closed list, and location segments, "LAT,LON" or
// "address:TEXT".
struct OverlaySegments {
    std::map<std::string, std::string, std::less<>> style; // by key, at most one each
    std::vector<GoogleMapLocation> locations;              // in order

    // Nothing when a segment is empty, names a key outside keys or one given before, or is a
    // location whose numbers are not strict decimals within +-90 and +-180 degrees. An empty
    // text has no segments.
    static std::optional<OverlaySegments> read(std::string_view text,
                                               std::initializer_list<std::string_view> keys);
};

} // namespace dovrel
