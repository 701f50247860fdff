#pragma once

#include <optional>
#include <string_view>

namespace dovrel {

// Colours of the map's markers and paths; the static-map service is sent their names.
enum class GoogleMapColor { black, brown, green, purple, yellow, blue, gray, orange, red, white };

// The name sent to the service, as the value is written ("red").
std::string_view colorName(GoogleMapColor color);
// The colour of that name, exactly as written; nothing for any other text.
std::optional<GoogleMapColor> colorNamed(std::string_view name);

} // namespace dovrel
