#pragma once

#include <string_view>

namespace dovrel {

// text without the white space (blanks, tabs, line breaks) at either end.
std::string_view trimWhiteSpace(std::string_view text);

} // namespace dovrel
