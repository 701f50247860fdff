#pragma once

#include <string>

namespace dovrel {

// Locale-independent number writing: "." as the decimal separator, no digit grouping. The only
// place that turns floating-point numbers into text, so a build whose standard library lacks
// floating-point std::to_chars replaces these two functions and nothing else.
//
// Rounding is to nearest on the exact binary value, an exact tie to even, as std::to_chars and
// the C library's printf both do. Non-finite values come out as "inf", "-inf", "nan" and "-nan".

// Exactly `decimals` digits after the point (none when 0 or less), as printf's "%.*f": 0.125 at
// two decimals gives "0.12", 2.675 gives "2.67" (its double lies below 2.675), -0.001 gives
// "-0.00".
std::string writeFixed(double value, int decimals);

// The shortest text that reads back as the same float, kept to at most `significantDigits`
// (1 to 9) significant digits, and laid out as printf's "%.*g" at that precision: plain
// notation for decimal exponents from -4 to significantDigits - 1, scientific beyond ("1e+07",
// "1.5e-05"), no trailing zeros. Negative zero gives "-0".
std::string writeGeneral(float value, int significantDigits);

} // namespace dovrel
