/*
 * Runs the sky command in process through SkyCommand::run and checks its status, output and error
 * text. The sky helper supplies a fixed current time unless a test gives another, so no result
 * depends on the real clock. Numeric checks go through readouts, which turns the printed lines
 * into a map, while the layout of lines is checked on the raw text.
 */
#include "app/commands/SkyCommand.hpp"

#include "CommandOutcome.hpp"
#include "text/NumberReader.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using Outcome = test::CommandOutcome;

// Unix time in seconds, the same instant as the --at text used below, so a test can give the time
// either way.
constexpr double march20at11 = 1805540400.0; // 2027-03-20T11:00:00Z

Outcome sky(std::vector<std::string_view> args, double now = march20at11) {
    return test::outcomeOf(
        [&](std::ostream& out, std::ostream& err) { return SkyCommand::run(args, now, out, err); });
}

// "name: value" lines, the value's degree sign dropped.
std::map<std::string, double> readouts(const std::string& text) {
    std::map<std::string, double> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        std::string value = line.substr(colon + 2);
        // The search is by byte: the degree sign is two bytes in UTF-8 and either one ends the
        // value, as a space does. "160.98°" gives "160.98", and a value with neither is kept
        // whole.
        value = value.substr(0, value.find_first_of("° "));
        // A value that is not a number is left out of the map, so a later at() for its name throws
        // and fails the test.
        if (const auto v = readDouble(value)) {
            values[line.substr(0, colon)] = *v;
        }
    }
    return values;
}

TEST(SkyCommand, ParisAtTheEquinoxAgreesWithTheReference) {
    // PyEphem's values, the first row of tests/unit/geometry/data/sky-reference.csv.
    const Outcome o = sky({"48.858258", "2.295202", "--at", "2027-03-20T11:00:00Z"}, 0.0);
    // The current time passed above is 0, so the reference values can match only if --at is
    // obeyed.
    ASSERT_EQ(o.status, 0) << o.err;
    const auto v = readouts(o.out);
    EXPECT_NEAR(v.at("sun azimuth"), 160.97588, 0.02);
    EXPECT_NEAR(v.at("sun elevation"), 39.41283, 0.02);
    EXPECT_NEAR(v.at("moon azimuth"), 11.93308, 0.1);
    EXPECT_NEAR(v.at("moon elevation"), -32.05921, 0.1);
    EXPECT_EQ(v.at("moon illuminated"), 95.0);
    // Without a satellite argument the line is left out altogether, not printed as "none".
    EXPECT_EQ(o.out.find("sun at satellite azimuth"), std::string::npos);
    EXPECT_NE(o.out.find("sun azimuth: 160.9"), std::string::npos) << "two decimals: " << o.out;
}

TEST(SkyCommand, NowIsTheDefaultTime) {
    EXPECT_EQ(sky({"48.858258", "2.295202"}).out,
              sky({"48.858258", "2.295202", "--at", "2027-03-20T11:00:00Z"}, 0.0).out);
}

TEST(SkyCommand, TheSunAtTheSatellitesAzimuthOnThatUtcDay) {
    struct Case {
        const char* why;
        std::vector<std::string_view> args;
        std::vector<std::string> lines;
    };
    // The Paris case asks at 23:59:59 and still gets 10:51, so the search covers the whole UTC day
    // and not just the time after the instant. In polar night there is no time to give.
    const Case cases[] = {
        {"Paris and 19.2 E (158.0°)",
         {"48.858258", "2.295202", "19.2E", "--at", "2027-03-20T23:59:59Z"},
         {"sun at satellite azimuth: 10:51 UTC"}},
        {"polar night at Tromso",
         {"69.6492", "18.9553", "0.8W", "--at", "2027-12-20T12:00:00Z"},
         {"sun at satellite azimuth: none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome o = sky(c.args);
        ASSERT_EQ(o.status, 0) << o.err;
        std::vector<std::string> found;
        std::istringstream lines(o.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("sun at satellite azimuth")) {
                // Collects each matching line, so a repeated line fails the comparison as a
                // missing one does.
                found.push_back(line);
            }
        }
        EXPECT_EQ(found, c.lines);
    }
}

TEST(SkyCommand, BadArgumentsGiveOneLineAndStatus2) {
    // In order: no arguments, no longitude, latitude beyond 90, longitude beyond 180, an unknown
    // side letter, an argument too many, --at without a value, a date without a time, a day that
    // February lacks, and a decimal comma.
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"48.85"},
        {"91", "2.29"},
        {"48.85", "181"},
        {"48.85", "2.29", "19.2X"},
        {"48.85", "2.29", "19.2E", "extra"},
        {"48.85", "2.29", "--at"},
        {"48.85", "2.29", "--at", "2027-03-20"},
        {"48.85", "2.29", "--at", "2027-02-30T11:00:00Z"},
        {"48,85", "2.29"},
    };
    for (const auto& args : cases) {
        const Outcome o = sky(args);
        EXPECT_EQ(o.status, 2) << o.out;
        EXPECT_TRUE(o.out.empty());
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_TRUE(o.err.starts_with("usage: dovrel sky")) << o.err;
    }
}

} // namespace
} // namespace dovrel
