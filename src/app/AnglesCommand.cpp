#include "app/AnglesCommand.hpp"

#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"

#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

namespace dovrel {

namespace {

// A whole text read as a finite decimal number, "." as the point, nothing around it.
std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseWithin(std::string_view text, double limit) {
    const auto value = parseNumber(text);
    if (!value || std::fabs(*value) > limit) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> AnglesCommand::parseSatellitePosition(std::string_view text) {
    double sign = 1.0;
    if (!text.empty() &&
        (text.back() == 'E' || text.back() == 'e' || text.back() == 'W' || text.back() == 'w')) {
        sign = text.back() == 'W' || text.back() == 'w' ? -1.0 : 1.0;
        text.remove_suffix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') {
            return std::nullopt; // "-30W" is ambiguous
        }
    }
    const auto value = parseWithin(text, 180.0);
    if (!value) {
        return std::nullopt;
    }
    return sign * *value;
}

int AnglesCommand::run(std::span<const std::string_view> args, std::ostream& out,
                       std::ostream& err) {
    const auto usage = [&err](std::string_view why) {
        err << "usage: dovrel angles LAT LON SAT (" << why
            << "; LAT -90..90, LON -180..180, SAT like 19.2E, 30W or -30)\n";
        return 2;
    };
    if (args.size() != 3) {
        return usage("three arguments expected");
    }
    const auto latitude = parseWithin(args[0], 90.0);
    if (!latitude) {
        return usage("bad latitude '" + std::string(args[0]) + "'");
    }
    const auto longitude = parseWithin(args[1], 180.0);
    if (!longitude) {
        return usage("bad longitude '" + std::string(args[1]) + "'");
    }
    const auto satellite = parseSatellitePosition(args[2]);
    if (!satellite) {
        return usage("bad satellite position '" + std::string(args[2]) + "'");
    }
    out << "azimuth: " << formatDegrees(SatCalcul::getAzimuth(*latitude, *longitude, *satellite))
        << '\n'
        << "elevation: "
        << formatDegrees(SatCalcul::getElevation(*latitude, *longitude, *satellite)) << '\n'
        << "skew: " << formatDegrees(SatCalcul::getSkew(*latitude, *longitude, *satellite)) << '\n';
    return 0;
}

} // namespace dovrel
