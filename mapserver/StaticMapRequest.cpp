/*
 * Turns the parameters of a map query into a checked request, or into a reason why it cannot be
 * used. read() takes the parameters in a fixed order and passes their texts to small readers; the
 * first fault throws a Failure, which parse() turns into the reason and an empty result. Marker
 * and path texts share one loop that tells styles from locations. The readers work on views into
 * the query's strings, so the query must stay unchanged until parse() returns.
 */
#include "StaticMapRequest.hpp"

#include "text/NumberReader.hpp"

#include <array>
#include <charconv>
#include <string_view>

namespace dovrel::mapd {

namespace {

// A value quoted in a reason, cut so that a long query never makes a long answer.
std::string quoted(std::string_view value) {
    constexpr std::size_t longest = 40;
    return "\"" + std::string(value.substr(0, longest)) + (value.size() > longest ? "...\"" : "\"");
}

// Thrown and caught within this file; it is no std::exception, and other exceptions, such as one
// for lack of memory, pass through parse().
struct Failure {
    std::string reason;
};

// The parts are views into text, and empty ones are kept: "a||b" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // For the last part end is npos; the length is then far too large and substr() cuts it at
        // the end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

LonLat readLocation(std::string_view name, std::string_view text) {
    const auto comma = text.find(',');
    const auto lat =
        comma == std::string_view::npos ? std::nullopt : readDouble(text.substr(0, comma));
    const auto lon =
        comma == std::string_view::npos ? std::nullopt : readDouble(text.substr(comma + 1));
    if (!lat || !lon) {
        throw Failure{std::string(name) + ": " + quoted(text) +
                      " is not latitude,longitude (places by name cannot be looked up offline)"};
    }
    // Both limits are included, so the poles and 180 degrees on either side are accepted.
    if (*lat < -90.0 || *lat > 90.0 || *lon < -180.0 || *lon > 180.0) {
        throw Failure{std::string(name) + ": " + quoted(text) + " is out of range"};
    }
    return {*lon, *lat};
}

int readBoundedInt(std::string_view name, std::string_view text, int lowest, int highest) {
    const auto value = readInt(text);
    if (!value) {
        throw Failure{std::string(name) + ": " + quoted(text) + " is not a whole number"};
    }
    if (*value < lowest || *value > highest) {
        throw Failure{std::string(name) + ": " + std::to_string(*value) + " is not between " +
                      std::to_string(lowest) + " and " + std::to_string(highest)};
    }
    return *value;
}

constexpr std::array<std::pair<std::string_view, Rgba>, 10> namedColors{{
    {"black", 0x000000ff},
    {"brown", 0x8b4513ff},
    {"green", 0x00a000ff},
    {"purple", 0x8000c0ff},
    {"yellow", 0xffd700ff},
    {"blue", 0x1e50ffff},
    {"gray", 0x808080ff},
    {"orange", 0xff8c00ff},
    {"red", 0xe02020ff},
    {"white", 0xffffffff},
}};

// True for an empty text as well, so the caller checks the length.
bool isHex(std::string_view text) {
    return text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// A colour name, or 0xRRGGBB / 0xRRGGBBAA.
Rgba readColor(std::string_view text) {
    for (const auto& [name, rgba] : namedColors) {
        if (text == name) {
            return rgba;
        }
    }
    if (text.size() >= 2 && text.substr(0, 2) == "0x") {
        const std::string_view digits = text.substr(2);
        // from_chars() stops at the first character it cannot read, so the digits are checked
        // beforehand and its result needs no look.
        if ((digits.size() == 6 || digits.size() == 8) && isHex(digits)) {
            Rgba value = 0;
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
            // Six digits get an opaque alpha: 0x1e50ff becomes 0x1e50ffff, the same as blue.
            return digits.size() == 6 ? (value << 8) | 0xff : value;
        }
    }
    throw Failure{"color: " + quoted(text) + " is not a colour"};
}

// A part with a colon is a style, one without is a location: "color:red|51.5,-0.1|48.9,2.4" sets
// the colour and adds two points. Styles fill one object for the whole text, so they may also
// stand after the locations. Only the first colon divides a part, so a value may hold colons
// itself.
template <class Style>
void readStyledLocations(std::string_view name, std::string_view text, Style& style,
                         std::vector<LonLat>& locations,
                         bool (*readStyle)(std::string_view key, std::string_view value,
                                           Style& style)) {
    for (const std::string_view part : split(text, '|')) {
        const auto colon = part.find(':');
        if (colon != std::string_view::npos) {
            if (!readStyle(part.substr(0, colon), part.substr(colon + 1), style)) {
                throw Failure{std::string(name) + ": unknown style " + quoted(part)};
            }
        } else if (!part.empty()) {
            locations.push_back(readLocation(name, part));
        }
    }
}

// False means that the key is unknown, and the caller reports it; a known key with a bad value
// throws here instead. readPathStyle() keeps the same rule.
bool readMarkerStyle(std::string_view key, std::string_view value, MarkerGroup& marker) {
    if (key == "icon") {
        // Custom icons are fetched by the real service; offline the standard pin stands in.
        return true;
    }
    if (key == "size") {
        constexpr std::array<std::pair<std::string_view, PinSize>, 4> sizes{
            {{"tiny", PinSize::Tiny},
             {"small", PinSize::Small},
             {"mid", PinSize::Mid},
             {"normal", PinSize::Mid}}};
        for (const auto& [text, size] : sizes) {
            if (value == text) {
                marker.size = size;
                return true;
            }
        }
        throw Failure{"markers: size " + quoted(value) + " is not tiny, small, mid or normal"};
    }
    if (key == "color") {
        marker.color = readColor(value);
        return true;
    }
    if (key == "label") {
        if (value.size() > 1) {
            throw Failure{"markers: label " + quoted(value) + " is longer than one character"};
        }
        marker.label = std::string(value);
        return true;
    }
    return false;
}

bool readPathStyle(std::string_view key, std::string_view value, PathLine& path) {
    if (key == "weight") {
        path.weight = readBoundedInt("path: weight", value, 0, 64);
        return true;
    }
    if (key == "color") {
        path.color = readColor(value);
        return true;
    }
    if (key == "fillcolor") {
        path.fill = readColor(value);
        return true;
    }
    if (key == "geodesic") {
        // Other spellings such as 1 or True are refused, so the comparison below cannot quietly
        // read them as false.
        if (value != "true" && value != "false") {
            throw Failure{"path: geodesic " + quoted(value) + " is not true or false"};
        }
        path.geodesic = value == "true";
        return true;
    }
    return false;
}

MapStyle readStyle(std::string_view text) {
    constexpr std::array<std::pair<std::string_view, MapStyle>, 4> styles{
        {{"roadmap", MapStyle::Roadmap},
         {"satellite", MapStyle::Satellite},
         {"hybrid", MapStyle::Hybrid},
         {"terrain", MapStyle::Terrain}}};
    for (const auto& [name, style] : styles) {
        if (text == name) {
            return style;
        }
    }
    throw Failure{"maptype: " + quoted(text) + " is not roadmap, satellite, hybrid or terrain"};
}

// The pointer leads into the query itself and lives as long as that. Null comes back only when
// required is false, which is why read() may dereference the required ones without a look.
const std::string* single(const QueryParameters& query, const std::string& name, bool required) {
    const auto [first, last] = query.values.equal_range(name);
    if (first == last) {
        if (required) {
            throw Failure{name + " is missing"};
        }
        return nullptr;
    }
    if (std::next(first) != last) {
        throw Failure{name + " is given more than once"};
    }
    return &first->second;
}

StaticMapRequest read(const QueryParameters& query) {
    StaticMapRequest request;
    // The order here decides which fault is reported when there are several: a bad center hides a
    // missing zoom.
    request.center = readLocation("center", *single(query, "center", true));
    request.zoom = readBoundedInt("zoom", *single(query, "zoom", true), 0, maxZoom);
    const std::string& size = *single(query, "size", true);
    const auto x = size.find('x');
    if (x == std::string::npos) {
        throw Failure{"size: " + quoted(size) + " is not WIDTHxHEIGHT"};
    }
    // 640x400 has its x at index 3: the text before it gives 640, the text after it 400.
    request.width = readBoundedInt("size", std::string_view(size).substr(0, x), 1, maxImageSide);
    request.height = readBoundedInt("size", std::string_view(size).substr(x + 1), 1, maxImageSide);
    if (const std::string* scale = single(query, "scale", false)) {
        request.scale = readBoundedInt("scale", *scale, 1, 2);
    }
    if (const std::string* type = single(query, "maptype", false)) {
        request.style = readStyle(*type);
    }
    std::size_t locations = 0;
    const auto [firstMarker, lastMarker] = query.values.equal_range("markers");
    for (auto it = firstMarker; it != lastMarker; ++it) {
        // Each markers parameter is a group with its own styles, kept even when it holds no
        // location.
        MarkerGroup marker;
        readStyledLocations("markers", it->second, marker, marker.locations, readMarkerStyle);
        locations += marker.locations.size();
        request.markers.push_back(std::move(marker));
    }
    const auto [firstPath, lastPath] = query.values.equal_range("path");
    for (auto it = firstPath; it != lastPath; ++it) {
        PathLine path;
        readStyledLocations("path", it->second, path, path.locations, readPathStyle);
        locations += path.locations.size();
        request.paths.push_back(std::move(path));
    }
    // The limit is on markers and paths together: the points of one long path leave fewer for the
    // markers.
    if (locations > maxLocations) {
        throw Failure{"too many locations in markers and paths (" + std::to_string(locations) +
                      ", at most " + std::to_string(maxLocations) + ")"};
    }
    return request;
}

} // namespace

std::optional<StaticMapRequest> StaticMapRequestParser::parse(const QueryParameters& query,
                                                              std::string& reason) {
    try {
        return read(query);
    } catch (const Failure& failure) {
        // reason is written only on failure; the half-filled request was dropped when read() was
        // left.
        reason = failure.reason;
        return std::nullopt;
    }
}

} // namespace dovrel::mapd
