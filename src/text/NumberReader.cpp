#include "text/NumberReader.hpp"

#include "text/FloatChars.hpp"
#include "text/Trim.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace dovrel {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number split by a syntax check: the sign, the unsigned text that is converted (the
// conversions take neither "+" nor a second sign), whether it has a point or
// an exponent, and its decimal magnitude (where the first significant digit stands, exponent
// included) to tell an overflow from an underflow.
struct DecimalSyntax {
    bool negative = false;
    std::string_view unsignedText;
    bool integral = true;
    long magnitude = 0;
};

std::optional<DecimalSyntax> scanDecimal(std::string_view text) {
    DecimalSyntax syntax;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        syntax.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    syntax.unsignedText = text;
    std::size_t i = 0;
    int mantissaDigits = 0;
    bool significant = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            syntax.integral = false;
        } else if (isDigit(c)) {
            ++mantissaDigits;
            significant = significant || c != '0';
            if (!seenPoint && significant) {
                ++syntax.magnitude;
            } else if (seenPoint && !significant) {
                --syntax.magnitude;
            }
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        syntax.integral = false;
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t exponentStart = i;
        long exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
        }
        if (i == exponentStart) {
            return std::nullopt;
        }
        syntax.magnitude += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return syntax;
}

// Reads a checked decimal; out of range gives an infinity (overflow) or a signed zero.
template <class T> T readScanned(const DecimalSyntax& syntax) {
    T value{};
    switch (floatchars::read(syntax.unsignedText, value)) {
    case floatchars::ReadResult::Ok:
        break;
    case floatchars::ReadResult::OutOfRange:
        value = syntax.magnitude > 0 ? std::numeric_limits<T>::infinity() : T{0};
        break;
    case floatchars::ReadResult::Invalid:
        value = std::numeric_limits<T>::quiet_NaN();
        break;
    }
    return syntax.negative ? -value : value;
}

template <class T> std::optional<T> readStrict(std::string_view text) {
    const auto syntax = scanDecimal(text);
    if (!syntax) {
        return std::nullopt;
    }
    const T value = readScanned<T>(*syntax);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> readDouble(std::string_view text) {
    return readStrict<double>(text);
}

std::optional<float> readFloat(std::string_view text) {
    return readStrict<float>(text);
}

std::optional<int> readInt(std::string_view text) {
    const auto syntax = scanDecimal(text);
    if (!syntax || !syntax->integral) {
        return std::nullopt;
    }
    // Parsed with its sign so that the most negative int reads too.
    const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

float readLenientFloat(std::string_view text) {
    const auto syntax = scanDecimal(trimWhiteSpace(text));
    if (!syntax) {
        return 0.0f;
    }
    const float value = readScanned<float>(*syntax);
    return std::isnan(value) ? 0.0f : value;
}

} // namespace dovrel
