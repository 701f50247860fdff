#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace dovrel {

// Strict, locale-independent reading of layout values; blanks around the value are ignored.
// Numbers go through readFloat / readInt: finite, "." as the decimal point, nothing else in
// the text.
std::optional<float> parseFloat(std::string_view text);
std::optional<int> parseInt(std::string_view text);
// "true" or "false", nothing else.
std::optional<bool> parseBool(std::string_view text);
// Numbers separated by blanks ("0 0.5 1 1"); none when one of them is not a number.
std::optional<std::vector<float>> parseFloats(std::string_view text);

} // namespace dovrel
