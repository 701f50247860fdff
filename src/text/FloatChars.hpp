#pragma once

#include <string>
#include <string_view>

namespace dovrel::floatchars {

// The floating-point conversions under NumberReader and NumberWriter, in the C locale whatever
// the process's locale, on header-only libraries that build everywhere, the web build's libc++
// included: fast_float reads, fmt writes the fixed and general forms and dragonbox finds the
// shortest digits. All round to nearest on the exact binary value.

enum class ReadResult {
    Ok,
    OutOfRange, // beyond the type's range or below its smallest subnormal; value is unset
    Invalid,    // not a number from end to end
};

// Reads all of text, which holds no sign (the callers scan the syntax first).
ReadResult read(std::string_view text, double& value);
ReadResult read(std::string_view text, float& value);

// As printf's "%.*f" with decimals >= 0.
std::string fixed(double value, int decimals);
// As printf's "%.*g" with digits from 1 to 17.
std::string general(double value, int digits);
// The fewest significant digits that read back as value, in scientific form ("4.8858257e+01",
// "1e+07"); "inf", "-inf", "nan" and "-nan" for values that are not finite.
std::string shortestScientific(float value);

} // namespace dovrel::floatchars
