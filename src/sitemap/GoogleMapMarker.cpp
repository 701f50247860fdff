/*
 * Turns a marker's layout text into a GoogleMapMarker: OverlaySegments splits it into style pairs
 * and locations, then each style value is converted and stored. A style left out keeps the
 * struct's default, so "color:red|0,0" gives a tiny red marker, while one unknown size or colour
 * rejects the whole text.
 */
#include "sitemap/GoogleMapMarker.hpp"

#include "sitemap/OverlaySegments.hpp"

#include <algorithm>
#include <array>

namespace dovrel {

namespace {
constexpr std::array<std::string_view, 3> sizeNames{"tiny", "small", "mid"};
} // namespace

std::string_view markerSizeName(GoogleMapMarkerSize size) {
    return sizeNames[static_cast<std::size_t>(size)];
}

std::optional<GoogleMapMarker> GoogleMapMarker::read(std::string_view text) {
    const auto segments = OverlaySegments::read(text, {"size", "color", "label", "icon"});
    if (!segments) {
        return std::nullopt;
    }
    GoogleMapMarker marker;
    for (const auto& [key, value] : segments->style) {
        if (key == "size") {
            const auto* found = std::find(sizeNames.begin(), sizeNames.end(), value);
            if (found == sizeNames.end()) {
                return std::nullopt;
            }
            // The index is the value: "mid" is found at 2, which is Mid, so sizeNames must keep
            // the enumeration's order.
            marker.size = static_cast<GoogleMapMarkerSize>(found - sizeNames.begin());
        } else if (key == "color") {
            const auto color = colorNamed(value);
            if (!color) {
                return std::nullopt;
            }
            marker.color = *color;
        } else if (key == "label") {
            marker.label = value;
        } else {
            marker.iconeURL = value;
        }
    }
    marker.locations = segments->locations;
    return marker;
}

} // namespace dovrel
