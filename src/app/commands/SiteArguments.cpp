/*
 * Reads a coordinate as a number and keeps it only within its axis's limit, ends included:
 * latitude 90 passes, 90.5 gives nullopt, as does text that is no number.
 */
#include "app/commands/SiteArguments.hpp"

#include "text/NumberReader.hpp"

#include <cmath>

namespace dovrel {

namespace {

std::optional<double> within(std::string_view text, double limit) {
    const auto value = readDouble(text);
    if (!value || std::fabs(*value) > limit) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> readSiteLatitude(std::string_view text) {
    return within(text, 90.0);
}

std::optional<double> readSiteLongitude(std::string_view text) {
    return within(text, 180.0);
}

} // namespace dovrel
