/*
 * Converts UTC time text to seconds since 1970, and such seconds to a clock time. Reading checks
 * in stages, each relying on the one before: the length, the separators, the ranges of the
 * numbers, and last the calendar day, by a round trip through a day count. Writing keeps only the
 * time of day, wrapped into one day.
 */
#include "text/UtcTimestamp.hpp"

#include "platform/CivilDate.hpp"

#include <cmath>

namespace dovrel {

namespace {

// The digits at [at, at + count) as a number, or -1 when one is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

constexpr std::string_view shape = "0000-00-00T00:00:00Z";

} // namespace

std::optional<double> readUtcTimestamp(std::string_view text) {
    if (text.size() != shape.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // A '0' in shape marks a digit's place, which this loop lets pass: digits() gives -1 for
        // anything else there, and the lower bounds below refuse it.
        if (shape[i] != '0' && text[i] != shape[i]) {
            return std::nullopt;
        }
    }
    const CivilDate date{digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)};
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (date.year < 1900 || date.year > 2199 || date.month < 1 || date.month > 12 || date.day < 1 ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    // A day past the month's end comes back as another date.
    const long days = daysFromCivil(date);
    const CivilDate back = civilFromDays(days);
    if (back.month != date.month || back.day != date.day) {
        return std::nullopt;
    }
    // Summed in double, since the seconds of 2199 exceed a 32-bit long. "1970-01-02T00:00:01Z"
    // gives 86401.
    return static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

std::string formatClockTime(double utcSeconds, int offsetMinutes) {
    const double minutes = std::round(utcSeconds / 60.0) + offsetMinutes;
    // floor rather than truncation, so that times before 1970 wrap too: -60 seconds is minute -1,
    // and -1 + 1440 = 1439 gives "23:59".
    const auto ofDay = static_cast<long>(minutes - 1440.0 * std::floor(minutes / 1440.0));
    const long hour = ofDay / 60;
    const long minute = ofDay % 60;
    std::string out = "00:00";
    out[0] = static_cast<char>('0' + hour / 10);
    out[1] = static_cast<char>('0' + hour % 10);
    out[3] = static_cast<char>('0' + minute / 10);
    out[4] = static_cast<char>('0' + minute % 10);
    return out;
}

} // namespace dovrel
