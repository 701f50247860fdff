/*
 * Prints where the sun and moon stand for a site and time and, given a satellite, when the sun
 * crosses its azimuth that day. Arguments are all checked before the first line is printed, so an
 * error leaves the output stream empty. The site and satellite readers are those of the angles
 * command, which keeps the accepted forms the same in both tools.
 */
#include "app/commands/SkyCommand.hpp"

#include "app/commands/AnglesCommand.hpp"
#include "app/commands/SiteArguments.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "geometry/SkyCalcul.hpp"
#include "text/UtcTimestamp.hpp"

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dovrel {

int SkyCommand::run(std::span<const std::string_view> args, double nowUtc, std::ostream& out,
                    std::ostream& err) {
    const auto usage = [&err](const std::string& why) {
        err << "usage: dovrel sky LAT LON [SAT] [--at YYYY-MM-DDTHH:MM:SSZ] (" << why
            << "; LAT -90..90, LON -180..180, SAT like 19.2E, 30W or -30)\n";
        return 2;
    };
    std::vector<std::string_view> positional;
    std::optional<double> at;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--at") {
            // An --at with nothing after it becomes nullopt and so ends in the same error as an
            // unreadable time.
            at = i + 1 < args.size() ? readUtcTimestamp(args[++i]) : std::nullopt;
            if (!at) {
                return usage("bad time: YYYY-MM-DDTHH:MM:SSZ expected, years 1900 to 2199");
            }
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2 && positional.size() != 3) {
        return usage("two or three arguments expected");
    }
    const auto latitude = readSiteLatitude(positional[0]);
    if (!latitude) {
        return usage("bad latitude '" + std::string(positional[0]) + "'");
    }
    const auto longitude = readSiteLongitude(positional[1]);
    if (!longitude) {
        return usage("bad longitude '" + std::string(positional[1]) + "'");
    }
    // Stays empty with two arguments, which skips the crossing times at the end.
    std::optional<float> satellite;
    if (positional.size() == 3) {
        satellite = AnglesCommand::parseSatellitePosition(positional[2]);
        if (!satellite) {
            return usage("bad satellite position '" + std::string(positional[2]) + "'");
        }
    }
    const double utc = at.value_or(nowUtc);
    const SkyPosition sun = SkyCalcul::sun(*latitude, *longitude, utc);
    const SkyPosition moon = SkyCalcul::moon(*latitude, *longitude, utc);
    const auto degrees = [](double value) { return formatDegrees(static_cast<float>(value)); };
    // The illuminated fraction is rounded to a whole percent: 0.426 prints as 43 %.
    out << "sun azimuth: " << degrees(sun.azimuth) << '\n'
        << "sun elevation: " << degrees(sun.elevation) << '\n'
        << "moon azimuth: " << degrees(moon.azimuth) << '\n'
        << "moon elevation: " << degrees(moon.elevation) << '\n'
        << "moon illuminated: " << std::lround(100.0 * SkyCalcul::moonIlluminated(utc)) << " %\n";
    if (satellite) {
        // The satellite's azimuth does not depend on the time, so one value serves the whole
        // search.
        const float azimuth =
            SatCalcul::getAzimuth(*latitude, *longitude, static_cast<double>(*satellite));
        // Start of the UTC day holding the time: 100000 s gives 86400. The search therefore covers
        // the whole day, including crossings earlier than the time asked for.
        const double day = 86400.0 * std::floor(utc / 86400.0);
        const std::vector<double> times = SkyCalcul::sunAtAzimuth(
            *latitude, *longitude, static_cast<double>(azimuth), day, 86400.0);
        // No crossing is a normal result, so it gets a line of its own and the status stays 0.
        if (times.empty()) {
            out << "sun at satellite azimuth: none\n";
        }
        for (const double t : times) {
            out << "sun at satellite azimuth: " << formatClockTime(t, 0) << " UTC\n";
        }
    }
    return 0;
}

} // namespace dovrel
