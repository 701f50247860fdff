#include "runtime/TextParse.hpp"

#include <charconv>

namespace dovrel {

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

template <class T> std::optional<T> parseNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
} // namespace

std::optional<float> parseFloat(std::string_view text) {
    return parseNumber<float>(text);
}

std::optional<int> parseInt(std::string_view text) {
    return parseNumber<int>(text);
}

std::optional<bool> parseBool(std::string_view text) {
    text = trim(text);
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
