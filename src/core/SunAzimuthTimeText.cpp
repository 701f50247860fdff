/*
 * Searches the phone's current local day for the moments when the sun stands at a given azimuth
 * and words them as one line of text, or returns nothing when the search finds none.
 */
#include "core/SunAzimuthTimeText.hpp"

#include "core/InstallerTexts.hpp"
#include "geometry/SkyCalcul.hpp"
#include "platform/Services.hpp"
#include "text/UtcTimestamp.hpp"

#include <cmath>
#include <vector>

namespace dovrel {

std::optional<std::string> SunAzimuthTimeText::line(const Services& services, float azimuth,
                                                    double latitude, double longitude) {
    constexpr double day = 86400.0;
    const int offsetMinutes = services.utcClock.localOffsetMinutes();
    const double offset = 60.0 * offsetMinutes;
    // The clock is shifted to local time, floored to a whole day and shifted back to UTC. At
    // 1000000 s with an offset of +120 minutes, day 11 begins locally at 950400, which is 943200
    // in UTC.
    const double localMidnight =
        day * std::floor((services.utcClock.utcSeconds() + offset) / day) - offset;
    const std::vector<double> times = SkyCalcul::sunAtAzimuth(
        latitude, longitude, static_cast<double>(azimuth), localMidnight, day);
    if (times.empty()) {
        return std::nullopt;
    }
    std::string shown = formatClockTime(times.front(), offsetMinutes);
    // Several times fold into one text: the result so far becomes "first" of the next join.
    for (std::size_t i = 1; i < times.size(); ++i) {
        shown = InstallerTexts::fill(
            InstallerTexts::text(services, "TimesJoined"),
            {{"first", shown}, {"second", formatClockTime(times[i], offsetMinutes)}});
    }
    return InstallerTexts::fill(InstallerTexts::text(services, "SunAtAzimuth"), {{"time", shown}});
}

} // namespace dovrel
