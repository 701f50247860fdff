#pragma once

#include <string>

namespace dovrel {

// The number texts the screens show: locale-independent ("." is always the decimal separator,
// there is never any digit grouping), zero without a sign, and non-finite values as "NaN",
// "Infinity" and "-Infinity".

// Exactly `decimals` (0 or more) digits after the point ("F2", "F6", "n6", "N1"), rounded from
// the exact binary value, an exact tie to even: 0.125 gives "0.12", 0.375 gives "0.38", and
// 2.675 gives "2.67" (its double lies below 2.675). A value that rounds to zero prints without a
// sign ("0.00"). A float argument is widened without loss, so its own value is what gets
// rounded.
std::string formatFixed(double value, int decimals);

// An angle readout: two decimals followed by "°" ("158.02°").
std::string formatDegrees(float degrees);

// The general single-precision form: the shortest text that reads back as the same float, at
// most 7 significant digits, no trailing zeros ("19.2", "13", "48.85826"). Plain notation for
// decimal exponents from -4 to 6 ("0.0001", "1234567"); beyond that scientific ("1e+07",
// "1.5e-05").
std::string formatGeneral(float value);

} // namespace dovrel
