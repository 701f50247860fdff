#include "geometry/NumberText.hpp"

#include "text/NumberWriter.hpp"

#include <cmath>

namespace dovrel {

namespace {

constexpr int generalDigits = 7;

std::string nonFinite(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

} // namespace

// Ties: the readouts fix the number of decimals, not which way an exact half goes. The standard
// library's rule, to even, is kept: printf follows it too, so a build that writes numbers through
// printf shows the same digits. Only values exactly halfway in binary are concerned (0.125,
// 19.25); 2.675 is not, its double lying below it.
std::string formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    std::string text = writeFixed(value, decimals);
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string formatDegrees(float degrees) {
    return formatFixed(static_cast<double>(degrees), 2) + "°";
}

std::string formatGeneral(float value) {
    if (!std::isfinite(value)) {
        return nonFinite(static_cast<double>(value));
    }
    if (value == 0.0f) {
        return "0";
    }
    return writeGeneral(value, generalDigits);
}

} // namespace dovrel
