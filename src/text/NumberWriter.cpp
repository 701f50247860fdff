#include "text/NumberWriter.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace dovrel {

namespace {

// Sign, every integer digit of the largest double, and the point.
constexpr int fixedWidthWithoutDecimals = std::numeric_limits<double>::max_exponent10 + 3;

// Nine digits tell every float apart: more would only show the binary value's tail.
constexpr int mostGeneralDigits = std::numeric_limits<float>::max_digits10;

// The callers' buffers hold the longest text of their format: to_chars cannot run out of room.
template <typename Value, typename... Format>
std::string write(std::string& buffer, Value value, Format... format) {
    const std::to_chars_result written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    return written.ec == std::errc{} ? std::string(buffer.data(), written.ptr) : std::string();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string writeFixed(double value, int decimals) {
    decimals = std::max(decimals, 0);
    std::string buffer(static_cast<std::size_t>(fixedWidthWithoutDecimals + decimals), '\0');
    return write(buffer, value, std::chars_format::fixed, decimals);
}

std::string writeGeneral(float value, int significantDigits) {
    significantDigits = std::clamp(significantDigits, 1, mostGeneralDigits);
    std::string buffer(32, '\0');

    // The shortest digits that read back as value, such as "4.8858257e+01".
    const std::string shortest = write(buffer, value, std::chars_format::scientific);
    const std::string_view mantissa = std::string_view(shortest).substr(0, shortest.find('e'));
    if (std::count_if(mantissa.begin(), mantissa.end(), isDigit) > significantDigits) {
        // Rounded from the exact value, not from the shortest text, which is rounded already.
        return write(buffer, value, std::chars_format::general, significantDigits);
    }
    // The shortest text taken as a double: it lies so close to those few digits that the
    // general form at the full precision rounds back to exactly them, and lays them out. The
    // float's own value could round to other digits here (0.000976565f is 0.0009765649...).
    double decimal = 0.0;
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), decimal);
    return write(buffer, decimal, std::chars_format::general, significantDigits);
}

} // namespace dovrel
