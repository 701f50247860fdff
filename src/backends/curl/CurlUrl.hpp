#pragma once

#include <string>
#include <string_view>

namespace dovrel {

// The URL escaping and form decoding of the Http interface, done by libcurl's own functions.
// They keep no state: any Http implementation may use them.

// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~, with upper-case hex digits, and writes
// each space as "+".
std::string curlEscapeUrl(std::string_view text);

// "+" becomes a space and "%XX" the byte XX; a "%" without two hex digits after it stays.
std::string curlDecodeForm(std::string_view text);

} // namespace dovrel
