#pragma once

#include <optional>
#include <string_view>

namespace dovrel {

// Locale-independent reading of decimal numbers; every number read from a file, a setting or
// the command line goes through here.

// Strict: the whole text is one decimal number "[+|-]digits[.digits][(e|E)[+|-]digits]" (a
// point with digits on at least one side), with nothing around it: no blanks, no "inf" or
// "nan", no hexadecimal, no second sign. The value must be finite in the target type; an
// integer must fit in an int and has neither point nor exponent.
std::optional<double> readDouble(std::string_view text);
std::optional<float> readFloat(std::string_view text);
std::optional<int> readInt(std::string_view text);

// Lenient, for the catalogue and the favourites: blanks around the number, a leading sign, a
// decimal point and an exponent are accepted ("  -1.5e2 "). Any other text, "inf" and "nan"
// included, reads as 0. Values beyond the float range read as an infinity, values too small for
// it as zero.
float readLenientFloat(std::string_view text);

} // namespace dovrel
