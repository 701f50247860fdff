#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// UTC times as "YYYY-MM-DDTHH:MM:SSZ", years 1900 to 2199, seconds since 1970-01-01T00:00:00Z.
// Strict, as every reader here: exactly that form, a real calendar day (no 30 February),
// 00:00:00 to 23:59:59; strptime would take single digits, blanks and the C library's locale.
std::optional<double> readUtcTimestamp(std::string_view text);

// "HH:MM" of a time of day, seconds since 1970-01-01T00:00:00Z shifted by offsetMinutes (0 for
// UTC, the local offset for local time), rounded to the nearest minute.
std::string formatClockTime(double utcSeconds, int offsetMinutes);

} // namespace dovrel
