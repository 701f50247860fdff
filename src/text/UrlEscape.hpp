#pragma once

#include <string>
#include <string_view>

namespace dovrel {

// The URL escaping and form decoding of the Http interface, shared by every client: libcurl's
// own functions are missing from the web build, and the browser's (encodeURIComponent,
// decodeURIComponent) leave "!*'()" as they are and refuse bytes that are not UTF-8.

// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~, with upper-case hex digits, and writes
// each space as "+".
std::string escapeUrl(std::string_view text);

// "+" becomes a space and "%XX" the byte XX; a "%" without two hex digits after it stays.
std::string decodeForm(std::string_view text);

} // namespace dovrel
