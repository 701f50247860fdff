/*
 * Checks UTC times both ways with tables: text to seconds since 1970, and such seconds to a clock
 * time at an offset. The two tests share no state, only the instant 1805540400, which the first
 * reads from text and the second shows shifted.
 */
#include "text/UtcTimestamp.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

TEST(UtcTimestamp, ReadsTheOneFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // Years 1900 to 2199 are read, and the second on either side of that span is refused. The row
    // with a one-digit month ends in a space, so it has the accepted form's 20 characters and
    // length alone cannot refuse it.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0.0},
        {"2027-03-20T11:00:00Z", 1805540400.0},
        {"2028-02-29T23:59:59Z", 1835481599.0},
        {"1900-01-01T00:00:00Z", -2208988800.0},
        {"2199-12-31T23:59:59Z", 7258118399.0},
        {"1899-12-31T23:59:59Z", std::nullopt},
        {"2200-01-01T00:00:00Z", std::nullopt},
        {"2027-02-29T00:00:00Z", std::nullopt}, // not a leap year
        {"2027-04-31T00:00:00Z", std::nullopt},
        {"2027-13-01T00:00:00Z", std::nullopt},
        {"2027-03-20T24:00:00Z", std::nullopt},
        {"2027-03-20T11:60:00Z", std::nullopt},
        {"2027-03-20T11:00:60Z", std::nullopt},
        {"2027-03-20T11:00:00", std::nullopt},
        {"2027-03-20 11:00:00Z", std::nullopt},
        {" 2027-03-20T11:00:00Z", std::nullopt},
        {"2027-3-20T11:00:00Z ", std::nullopt},
        {"2027-03-2aT11:00:00Z", std::nullopt},
        {"+027-03-20T11:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readUtcTimestamp(c.text), c.seconds) << c.text;
    }
}

TEST(UtcTimestamp, ClockTimesRoundToTheMinuteInTheirZone) {
    struct Case {
        double utc;
        int offset;
        const char* shown;
    };
    // Offsets are minutes: -690 takes 11:00 back 11 h 30 min to 23:30. In the last row 11:00 plus
    // 13:37 is 00:37 the next day, and 60 minutes more give 01:37.
    const Case cases[] = {
        {1805540400.0, 0, "11:00"},
        {1805540400.0 + 29.0, 0, "11:00"},
        {1805540400.0 + 30.0, 0, "11:01"},
        {1805540400.0, 60, "12:00"},
        {1805540400.0, -690, "23:30"},     // the day before
        {1805587200.0 - 20.0, 0, "00:00"}, // rounds up to the next midnight
        {1805540400.0 + 13.0 * 3600.0 + 37.0 * 60.0, 60, "01:37"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatClockTime(c.utc, c.offset), c.shown) << c.utc << " " << c.offset;
    }
}

} // namespace
} // namespace dovrel
