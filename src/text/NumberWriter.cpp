#include "text/NumberWriter.hpp"

#include "text/FloatChars.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

namespace dovrel {

namespace {

// Nine digits tell every float apart: more would only show the binary value's tail.
constexpr int mostGeneralDigits = std::numeric_limits<float>::max_digits10;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string writeFixed(double value, int decimals) {
    return floatchars::fixed(value, std::max(decimals, 0));
}

std::string writeGeneral(float value, int significantDigits) {
    significantDigits = std::clamp(significantDigits, 1, mostGeneralDigits);

    // The shortest digits that read back as value, such as "4.8858257e+01".
    const std::string shortest = floatchars::shortestScientific(value);
    const std::string_view mantissa = std::string_view(shortest).substr(0, shortest.find('e'));
    if (std::count_if(mantissa.begin(), mantissa.end(), isDigit) > significantDigits) {
        // Rounded from the exact value, not from the shortest text, which is rounded already.
        return floatchars::general(static_cast<double>(value), significantDigits);
    }
    // The shortest text taken as a double: it lies so close to those few digits that the
    // general form at the full precision rounds back to exactly them, and lays them out. The
    // float's own value could round to other digits here (0.000976565f is 0.0009765649...).
    const bool negative = !shortest.empty() && shortest.front() == '-';
    double decimal = 0.0;
    floatchars::read(std::string_view(shortest).substr(negative ? 1 : 0), decimal);
    return floatchars::general(negative ? -decimal : decimal, significantDigits);
}

} // namespace dovrel
