/*
 * Converts between text and floating-point numbers with std::from_chars and std::to_chars, which
 * ignore the locale. Both read overloads share readValue; the three writers share write, each
 * passing its own buffer size and format. No state is kept between calls.
 */
#include "text/FloatChars.hpp"

#include <charconv>
#include <limits>
#include <system_error>

namespace dovrel::floatchars {

namespace {

// Sign, every integer digit of the largest double, and the point.
constexpr int fixedWidthWithoutDecimals = std::numeric_limits<double>::max_exponent10 + 3;

template <class T> ReadResult readValue(std::string_view text, T& value) {
    T read{};
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), read, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        return ReadResult::OutOfRange;
    }
    // Conversion stops at the first unusable character: "1.5x" yields 1.5 without an error, and
    // only the ptr check rejects it.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return ReadResult::Invalid;
    }
    value = read;
    return ReadResult::Ok;
}

// The buffers hold the longest text of their format: to_chars cannot run out of room.
template <typename Value, typename... Format>
std::string write(std::size_t room, Value value, Format... format) {
    std::string buffer(room, '\0');
    const std::to_chars_result written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    return written.ec == std::errc{} ? std::string(buffer.data(), written.ptr) : std::string();
}

} // namespace

ReadResult read(std::string_view text, double& value) {
    return readValue(text, value);
}

ReadResult read(std::string_view text, float& value) {
    return readValue(text, value);
}

std::string fixed(double value, int decimals) {
    // Two decimals give 311 + 2 = 313 characters: a sign, 309 integer digits, the point and both
    // decimals.
    return write(static_cast<std::size_t>(fixedWidthWithoutDecimals + decimals), value,
                 std::chars_format::fixed, decimals);
}

std::string general(double value, int digits) {
    return write(40, value, std::chars_format::general, digits);
}

std::string shortestScientific(float value) {
    // Without a precision, to_chars writes the shortest digits for the argument's type, so value
    // must stay a float here.
    return write(32, value, std::chars_format::scientific);
}

} // namespace dovrel::floatchars
