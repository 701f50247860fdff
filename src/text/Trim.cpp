/*
 * Narrows the view from both ends without copying, so the result still points into the caller's
 * characters; an all-blank text ends empty.
 */
#include "text/Trim.hpp"

namespace dovrel {

namespace {
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace dovrel
