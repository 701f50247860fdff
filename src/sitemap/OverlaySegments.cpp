/*
 * Splits a layout text at each "|" and sorts the pieces into style settings and locations. A piece
 * without a colon goes to the coordinate parser, one with the address key becomes a location by
 * text, and any other must match the caller's key list. Reading is all or nothing: one bad segment
 * discards what was gathered before it.
 */
#include "sitemap/OverlaySegments.hpp"

#include "text/NumberReader.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

namespace {

constexpr std::string_view addressKey = "address";

std::optional<GoogleMapLocation> coordinates(std::string_view segment) {
    const auto comma = segment.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    // Splitting at the first comma leaves any later comma in the longitude's text.
    const auto latitude = readDouble(segment.substr(0, comma));
    const auto longitude = readDouble(segment.substr(comma + 1));
    if (!latitude || !longitude || std::fabs(*latitude) > 90.0 || std::fabs(*longitude) > 180.0) {
        return std::nullopt;
    }
    GoogleMapLocation location;
    location.latitude = *latitude;
    location.longitude = *longitude;
    return location;
}

} // namespace

std::optional<OverlaySegments> OverlaySegments::read(std::string_view text,
                                                     std::initializer_list<std::string_view> keys) {
    OverlaySegments out;
    if (text.empty()) {
        return out;
    }
    // The bound is "<=" so that a trailing "|" still yields its empty last segment: in "a:b|"
    // begin becomes 4, the text's size, and the empty piece is refused. After a last segment
    // without "|", begin is size + 1 and the loop ends.
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find('|', begin), text.size());
        const std::string_view segment = text.substr(begin, end - begin);
        begin = end + 1;
        if (segment.empty()) {
            return std::nullopt;
        }
        // The first colon ends the key, so the value may hold more of them: "address:a:b" gives
        // "a:b".
        const auto colon = segment.find(':');
        if (colon == std::string_view::npos) {
            const auto location = coordinates(segment);
            if (!location) {
                return std::nullopt;
            }
            out.locations.push_back(*location);
            continue;
        }
        const std::string_view key = segment.substr(0, colon);
        const std::string_view value = segment.substr(colon + 1);
        if (key == addressKey) {
            if (value.empty()) {
                return std::nullopt;
            }
            GoogleMapLocation location;
            location.address = std::string(value);
            out.locations.push_back(location);
        } else if (std::find(keys.begin(), keys.end(), key) == keys.end() ||
                   !out.style.emplace(std::string(key), std::string(value)).second) {
            // Reached for a key outside the list and for a repeated one, as emplace reports false
            // when the map already has the key.
            return std::nullopt;
        }
    }
    return out;
}

} // namespace dovrel
