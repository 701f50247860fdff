#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dovrel {

// The longest error text the HTTP client hands out, in bytes.
inline constexpr std::size_t shortLineBytes = 160;

// text as one short line for an error text or a log line: control characters (line breaks,
// tabs, escapes) become spaces, white space at the ends goes, and a longer text is cut to
// shortLineBytes, between UTF-8 characters, ending in "...".
std::string shortLine(std::string_view text);

} // namespace dovrel
