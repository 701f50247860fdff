#include "runtime/TextParse.hpp"

#include "text/NumberReader.hpp"
#include "text/Trim.hpp"

namespace dovrel {

std::optional<float> parseFloat(std::string_view text) {
    return readFloat(trimWhiteSpace(text));
}

std::optional<int> parseInt(std::string_view text) {
    return readInt(trimWhiteSpace(text));
}

std::optional<bool> parseBool(std::string_view text) {
    text = trimWhiteSpace(text);
    if (text == "true" || text == "1") {
        return true;
    }
    if (text == "false" || text == "0") {
        return false;
    }
    return std::nullopt;
}

std::optional<std::vector<float>> parseFloats(std::string_view text) {
    std::vector<float> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) {
            ++i;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') {
            ++j;
        }
        if (j > i) {
            auto v = parseFloat(text.substr(i, j - i));
            if (!v) {
                return std::nullopt;
            }
            out.push_back(*v);
        }
        i = j;
    }
    return out;
}

} // namespace dovrel
