#pragma once

#include "math/Vector.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// The credit of the static maps, as their service tells it at "/maps/api/attribution", kept for
// the process by endpoint, so that each endpoint is asked until it answers and then never again.
// An endpoint whose service has no such route is remembered as telling none (empty).
class MapAttribution {
public:
    MapAttribution() = delete;

    // What the endpoint's service told, empty for nothing; none while it is not known.
    static std::optional<std::string> told(std::string_view endpoint);
    static void remember(std::string_view endpoint, std::string text);

    // The caption from the route's body: its first line without the white space at its ends and
    // without control characters, cut to maxBytes at a character's end.
    static std::string captionOf(std::string_view body);
    static constexpr std::size_t maxBytes = 200;

    // The plate, in reference pixels, that holds the caption at fontSize: one line as wide as
    // its text, or as many lines of maxWidth as it takes, with room for the words that wrap.
    static Vec2 plateSize(std::string_view caption, float fontSize, float maxWidth);

    static void restoreStartValues();

private:
    static std::map<std::string, std::string, std::less<>> told_;
};

} // namespace dovrel
