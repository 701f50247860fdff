/*
 * Computes the pointing angles for one place and one satellite from three text arguments. Each
 * argument goes from text to a range-checked number, and the first bad one ends the run with a
 * usage line. Results are written only after all three have passed, so out stays empty on an
 * argument error. No state is kept between calls.
 */
#include "app/AnglesCommand.hpp"

#include "core/ChosenSatellite.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "text/NumberReader.hpp"

#include <cmath>
#include <ostream>
#include <string>

namespace dovrel {

namespace {

// Passes an empty value through, so that callers test once for both "not a number" and "too
// large". The limit itself is allowed: 180 passes, 180.5 does not.
template <class T> std::optional<T> within(std::optional<T> value, T limit) {
    if (!value || std::fabs(*value) > limit) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<float> AnglesCommand::parseSatellitePosition(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const char last = text.back();
    if (last != 'E' && last != 'e' && last != 'W' && last != 'w') {
        // Without a letter at the end the sign gives the direction, so "-30" is read as it stands.
        return within(readFloat(text), 180.0f);
    }
    text.remove_suffix(1);
    // Covers a lone "E" or "W", which leaves nothing to read.
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return std::nullopt; // "-30W" is ambiguous
    }
    const auto longitude = within(readFloat(text), 180.0f);
    if (!longitude) {
        return std::nullopt;
    }
    // "30W" arrives here as 30 with "W" and becomes -30, the same position as "-30". Small letters
    // are turned into the capitals passed on.
    return ChosenSatellite::signedLongitude(*longitude, last == 'W' || last == 'w' ? "W" : "E");
}

int AnglesCommand::run(std::span<const std::string_view> args, std::ostream& out,
                       std::ostream& err) {
    // Returns the exit status 2, so that each check can report and leave in one statement.
    const auto usage = [&err](std::string_view why) {
        err << "usage: dovrel angles LAT LON SAT (" << why
            << "; LAT -90..90, LON -180..180, SAT like 19.2E, 30W or -30)\n";
        return 2;
    };
    // args holds what follows `angles`, without the command's own name.
    if (args.size() != 3) {
        return usage("three arguments expected");
    }
    const auto latitude = within(readDouble(args[0]), 90.0);
    if (!latitude) {
        return usage("bad latitude '" + std::string(args[0]) + "'");
    }
    const auto longitude = within(readDouble(args[1]), 180.0);
    if (!longitude) {
        return usage("bad longitude '" + std::string(args[1]) + "'");
    }
    const auto satellite = parseSatellitePosition(args[2]);
    if (!satellite) {
        return usage("bad satellite position '" + std::string(args[2]) + "'");
    }
    // The single-precision signed longitude, widened, as every screen passes it.
    const double satLongitude = static_cast<double>(*satellite);
    out << "azimuth: " << formatDegrees(SatCalcul::getAzimuth(*latitude, *longitude, satLongitude))
        << '\n'
        << "elevation: "
        << formatDegrees(SatCalcul::getElevation(*latitude, *longitude, satLongitude)) << '\n'
        << "skew: " << formatDegrees(SatCalcul::getSkew(*latitude, *longitude, satLongitude))
        << '\n';
    return 0;
}

} // namespace dovrel
