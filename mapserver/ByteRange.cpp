/*
 * Turns a Range header into one offset and length within a file. Syntax it does not accept gives
 * Whole, and range is written only once a start or suffix has been accepted.
 */
#include "ByteRange.hpp"

#include <charconv>
#include <optional>

namespace dovrel::mapd {

namespace {

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12x", and a value past 64 bits fails through
    // error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

RangeAnswer readRange(std::string_view header, std::uint64_t size, ByteRange& range) {
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit) || header.find(',') != std::string_view::npos) {
        return RangeAnswer::Whole;
    }
    const std::string_view spec = header.substr(unit.size());
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos) {
        return RangeAnswer::Whole;
    }
    const auto first = number(spec.substr(0, dash));
    const auto last = number(spec.substr(dash + 1));
    if (!first) { // the last N bytes
        if (dash != 0 || !last || *last == 0) {
            return last && *last == 0 ? RangeAnswer::Unsatisfiable : RangeAnswer::Whole;
        }
        // A suffix longer than the file is cut to it: "bytes=-500" on 200 bytes gives offset 0,
        // length 200.
        range.length = std::min(*last, size);
        range.offset = size - range.length;
        return size == 0 ? RangeAnswer::Unsatisfiable : RangeAnswer::Part;
    }
    if (dash + 1 < spec.size() && (!last || *last < *first)) {
        return RangeAnswer::Whole;
    }
    if (*first >= size) {
        return RangeAnswer::Unsatisfiable;
    }
    range.offset = *first;
    // The last position is inclusive: "bytes=900-2000" on 1000 bytes gives 999 - 900 + 1 = 100.
    range.length = (last ? std::min(*last, size - 1) : size - 1) - *first + 1;
    return RangeAnswer::Part;
}

} // namespace dovrel::mapd
