/*
 * Converts floating-point values from and to text without regard to the locale. Reading goes
 * through one template for both types, which changes the caller's value only on success. Writing
 * takes either a precision from the caller or, in shortestScientific, the digits dragonbox finds,
 * which are laid out here by hand.
 */
#include "text/FloatChars.hpp"

#include <cmath>
#include <dragonbox/dragonbox.h>
#include <fast_float/fast_float.h>
#include <fmt/format.h>
#include <system_error>

namespace dovrel::floatchars {

namespace {

// A mantissa digit other than 0: a value that reads as zero then lay below the smallest
// subnormal.
bool hasSignificantDigit(std::string_view text) {
    for (const char c : text) {
        // The exponent's digits don't make a value nonzero: "0e5" is a true zero, while "1e-400"
        // has a significant digit.
        if (c == 'e' || c == 'E') {
            return false;
        }
        if (c >= '1' && c <= '9') {
            return true;
        }
    }
    return false;
}

template <class T> ReadResult readValue(std::string_view text, T& value) {
    T read{};
    const auto [ptr, ec] = fast_float::from_chars(text.data(), text.data() + text.size(), read,
                                                  fast_float::chars_format::general);
    // The whole text must be used up, so "1.5x" is refused. Empty text also ends here, which lets
    // the code below look at the first character.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return ReadResult::Invalid;
    }
    // fast_float gives an overflow as an infinity and an underflow as a zero.
    const bool spelledOut =
        text.front() == 'i' || text.front() == 'I' || text.front() == 'n' || text.front() == 'N';
    // An infinity written as such is a value and passes. The first character is enough to
    // recognise it because the text holds no sign.
    if ((std::isinf(read) && !spelledOut) || (read == T{0} && hasSignificantDigit(text))) {
        return ReadResult::OutOfRange;
    }
    value = read;
    return ReadResult::Ok;
}

} // namespace

ReadResult read(std::string_view text, double& value) {
    return readValue(text, value);
}

ReadResult read(std::string_view text, float& value) {
    return readValue(text, value);
}

std::string fixed(double value, int decimals) {
    return fmt::format("{:.{}f}", value, decimals);
}

std::string general(double value, int digits) {
    return fmt::format("{:.{}g}", value, digits);
}

std::string shortestScientific(float value) {
    // Taken from the sign bit and not from a comparison with zero, so negative zero gives
    // "-0e+00".
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) {
        return sign + "nan";
    }
    if (std::isinf(value)) {
        return sign + "inf";
    }
    // Handled apart, like the values that are not finite, because to_decimal accepts only finite
    // nonzero input.
    if (value == 0.0f) {
        return sign + "0e+00";
    }
    const auto decimal = jkj::dragonbox::to_decimal(value);
    const std::string digits = std::to_string(decimal.significand);
    const std::string_view rest = std::string_view(digits).substr(1);
    // Moving the point behind the first digit raises the exponent by the digits after it:
    // 48.858257 comes as 48858257 with exponent -6, and -6 + 7 gives "4.8858257e+01".
    const int exponent = decimal.exponent + static_cast<int>(rest.size());
    // A single digit gets no point, as in "1e+07". The exponent's sign is written separately so
    // that its digits can be padded to two.
    return fmt::format("{}{}{}{}e{}{:02}", sign, digits.front(), rest.empty() ? "" : ".", rest,
                       exponent < 0 ? '-' : '+', std::abs(exponent));
}

} // namespace dovrel::floatchars
