#include "geometry/NumberText.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace dovrel {

namespace {

constexpr int generalDigits = 7;
constexpr int lowestPlainExponent = -4;
constexpr int firstScientificExponent = 7;

// A decimal value as sign, significant digits and the position of the point: the value is
// 0.d1d2d3... times 10^pointPos. Zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointPos = 0;
};

// Reads "[-]ddd[.ddd][e[+-]dd]" as printed by to_chars.
Decimal toDecimal(std::string_view text) {
    Decimal result;
    if (!text.empty() && text.front() == '-') {
        result.negative = true;
        text.remove_prefix(1);
    }
    int exponent = 0;
    if (const auto e = text.find('e'); e != std::string_view::npos) {
        std::string_view exponentText = text.substr(e + 1);
        if (!exponentText.empty() && exponentText.front() == '+') {
            exponentText.remove_prefix(1);
        }
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
        text = text.substr(0, e);
    }
    int integerDigits = 0;
    bool seenPoint = false;
    for (const char c : text) {
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if (result.digits.empty() && c == '0') {
            if (seenPoint) {
                --integerDigits;
            }
            continue;
        }
        result.digits.push_back(c);
        if (!seenPoint) {
            ++integerDigits;
        }
    }
    while (!result.digits.empty() && result.digits.back() == '0') {
        result.digits.pop_back();
    }
    result.pointPos = result.digits.empty() ? 0 : integerDigits + exponent;
    return result;
}

// The exact decimal value of a finite double.
Decimal exactDecimal(double value) {
    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    // A 53-bit significand times 2^(binaryExponent - 53) has at most 53 - binaryExponent
    // fractional decimal digits.
    const int precision = std::clamp(53 - binaryExponent, 0, 1126);
    std::array<char, 1500> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, precision)
                         .ptr;
    return toDecimal(
        std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

// Keeps the first `keep` significant digits, an exact half away from zero.
void roundTo(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) {
        return;
    }
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        auto i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[--i] = '0';
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.pointPos = 0;
    }
}

// Digit `index` of the significand, where index 0 is the first significant digit; 0 past the end
// and before the start.
char digitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

// Plain notation with `decimals` digits after the point, or as many as needed when negative.
std::string plain(const Decimal& d, int decimals) {
    std::string text;
    if (d.negative && !d.digits.empty()) {
        text.push_back('-');
    }
    const int integerDigits = std::max(d.pointPos, 1);
    for (int i = 0; i < integerDigits; ++i) {
        text.push_back(digitAt(d, d.pointPos - integerDigits + i));
    }
    const int fraction =
        decimals >= 0 ? decimals : std::max(0, static_cast<int>(d.digits.size()) - d.pointPos);
    if (fraction > 0) {
        text.push_back('.');
        for (int i = 0; i < fraction; ++i) {
            text.push_back(digitAt(d, d.pointPos + i));
        }
    }
    return text;
}

std::string scientific(const Decimal& d) {
    std::string text = d.negative ? "-" : "";
    text.push_back(d.digits.front());
    if (d.digits.size() > 1) {
        text.push_back('.');
        text.append(d.digits, 1);
    }
    const int exponent = d.pointPos - 1;
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
        text.push_back('0');
    }
    text += std::to_string(magnitude);
    return text;
}

std::string nonFinite(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

} // namespace

std::string formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    Decimal d = exactDecimal(value);
    roundTo(d, d.pointPos + decimals);
    return plain(d, decimals);
}

std::string formatDegrees(float degrees) {
    return formatFixed(static_cast<double>(degrees), 2) + "°";
}

std::string formatGeneral(float value) {
    const auto wide = static_cast<double>(value);
    if (!std::isfinite(value)) {
        return nonFinite(wide);
    }
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific)
                         .ptr;
    Decimal d =
        toDecimal(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
    if (static_cast<int>(d.digits.size()) > generalDigits) {
        d = exactDecimal(wide);
        roundTo(d, generalDigits);
    }
    if (d.digits.empty()) {
        return "0";
    }
    const int exponent = d.pointPos - 1;
    if (exponent < lowestPlainExponent || exponent >= firstScientificExponent) {
        return scientific(d);
    }
    return plain(d, -1);
}

} // namespace dovrel
