#pragma once

#include <string>
#include <string_view>

namespace dovrel {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - _ . ~, with
// uppercase hex digits. Text is taken as UTF-8 and encoded byte by byte; a space becomes "%20".
std::string escapeUrl(std::string_view text);

// Decodes form-encoded text: "+" becomes a space and "%XX" (either case of hex digit) the byte
// XX. A "%" not followed by two hex digits is kept as it is.
std::string decodeForm(std::string_view text);

} // namespace dovrel
