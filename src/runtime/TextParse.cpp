/*
 * Reads layout values by trimming blanks and passing the rest to the strict number readers, with
 * an empty optional for text that does not fit.
 */
#include "runtime/TextParse.hpp"

#include "text/NumberReader.hpp"
#include "text/Trim.hpp"

#include <algorithm>

namespace dovrel {

std::optional<float> parseFloat(std::string_view text) {
    return readFloat(trimWhiteSpace(text));
}

std::optional<int> parseInt(std::string_view text) {
    return readInt(trimWhiteSpace(text));
}

std::optional<bool> parseBool(std::string_view text) {
    text = trimWhiteSpace(text);
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return std::nullopt;
}

// Empty or blank text gives an empty list, not a failure.
std::optional<std::vector<float>> parseFloats(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r"; // what trimWhiteSpace removes
    std::vector<float> out;
    for (text = trimWhiteSpace(text); !text.empty();) {
        // find_first_of gives npos for the last number, which has no blank after it; min turns
        // that into the text's size.
        const std::size_t end = std::min(text.find_first_of(blanks), text.size());
        auto v = readFloat(text.substr(0, end));
        if (!v) {
            return std::nullopt;
        }
        out.push_back(*v);
        text = trimWhiteSpace(text.substr(end));
    }
    return out;
}

} // namespace dovrel
