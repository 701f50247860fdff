#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace dovrel {

// Locale-independent parsing of layout values.
std::optional<float> parseFloat(std::string_view text);
std::optional<int> parseInt(std::string_view text);
std::optional<bool> parseBool(std::string_view text); // "true"/"false"/"1"/"0"
// Blank-separated numbers ("0 0.5 1 1").
std::optional<std::vector<float>> parseFloats(std::string_view text);

} // namespace dovrel
