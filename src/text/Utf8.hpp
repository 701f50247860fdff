#pragma once

#include <cstddef>
#include <string_view>

namespace dovrel {

// The longest start of a UTF-8 text that has at most maxBytes bytes and does not end inside a
// character: a cut text stays valid UTF-8.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

// The number of characters of a UTF-8 text: its bytes that do not continue a character.
std::size_t utf8Length(std::string_view text);

} // namespace dovrel
