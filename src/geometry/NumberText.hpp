#pragma once

#include <string>
#include <string_view>

namespace dovrel {

// Locale-independent number texts: "." is always the decimal separator and there is never any
// digit grouping.

// Exactly `decimals` (0 or more) digits after the point ("F2", "F6", "n6", "N1"). The exact
// binary value is rounded, an exact half away from zero: 0.125 gives "0.13" at two decimals. A
// value that rounds to zero prints without a sign ("0.00"). A float argument is widened without
// loss, so its own value is what gets rounded. Non-finite values print as "NaN", "Infinity" and
// "-Infinity".
std::string formatFixed(double value, int decimals);

// An angle readout: two decimals followed by "°" ("158.02°").
std::string formatDegrees(float degrees);

// The general single-precision form: the shortest text that reads back as the same float, at
// most 7 significant digits, no trailing zeros ("19.2", "13", "48.85826"). Plain notation for
// decimal exponents from -4 to 6 ("0.0001", "1234567"); beyond that scientific ("1E+07",
// "1.5E-05"). Negative zero prints as "0".
std::string formatGeneral(float value);

} // namespace dovrel
