#pragma once

#include <string>
#include <string_view>

namespace dovrel::mapd {

// The text with each control character written as an escape ("\n", "\t", "\x1b"): outside input
// put in a log line or an answer's line cannot break the line or drive a terminal.
std::string escapeControls(std::string_view text);

} // namespace dovrel::mapd
