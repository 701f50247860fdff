/*
 * Runs the angles command in-process on literal arguments and compares its exit status, standard
 * output and error text with expected values. Every run goes through angles(), which hands the
 * command a context made of a fixed date and a function that reads the catalogue, so the numbers
 * don't move with the clock. lookAngles() cuts off the part that doesn't depend on the date, and
 * csvRows() splits the CSV so that its rows can be checked against single runs. Status 0 means
 * printed, 1 a catalogue that could not be read, 2 bad arguments.
 */
#include "app/commands/AnglesCommand.hpp"

#include "CommandOutcome.hpp"
#include "PackagedResources.hpp"
#include "app/SystemToday.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using Outcome = test::CommandOutcome;

// The packaged catalogue, read as the command reads it.
std::optional<std::string> packagedCatalogue(std::string& why) {
    // Binary mode keeps the bytes as they are on disk, with no line-end translation on platforms
    // that do one.
    std::ifstream file(test::packagedResources() / "satellites.txt", std::ios::binary);
    if (!file) {
        why = "no packaged catalogue";
        return std::nullopt;
    }
    // The empty braces make the end-of-stream iterator, so the string takes the whole file, line
    // ends included.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The date is pinned because the declination drifts with time: the 2.11° and 155.91° expected
// below hold for 15 January 2027. The catalogue is passed as a function, so a test can swap in one
// that fails.
const AnglesCommand::Context context{{2027, 1, 15}, packagedCatalogue};

// The arguments are views, not copies, so the strings behind them must live until the run returns.
// Literals do, and so do the fields of a parsed CSV row held by the caller.
Outcome angles(std::vector<std::string_view> args, const AnglesCommand::Context& with = context) {
    return test::outcomeOf([&](std::ostream& out, std::ostream& err) {
        return AnglesCommand::run(args, with, out, err);
    });
}

// The three look-angle lines, before the magnetic ones.
std::string lookAngles(const std::string& out) {
    // Holds the position of the last newline found. The first search starts at 0, the next ones
    // one past the previous newline, or they would find the same one again. With fewer than three
    // newlines the search ends at npos and the whole text comes back, so a failed comparison shows
    // what was printed.
    std::size_t end = 0;
    for (int line = 0; line < 3 && end != std::string::npos; ++line) {
        end = out.find('\n', end + (line > 0 ? 1 : 0));
    }
    return end == std::string::npos ? out : out.substr(0, end + 1);
}

TEST(AnglesCommand, PrintsTheThreeReadouts) {
    const Outcome run = angles({"48.858258", "2.295202", "19.2E"});
    EXPECT_EQ(run.status, 0);
    // The magnetic azimuth is the true one less the declination, east counted positive: 158.02 -
    // 2.11 = 155.91.
    EXPECT_EQ(run.out, "azimuth: 158.02°\nelevation: 31.61°\nskew: -14.25°\n"
                       "magnetic azimuth: 155.91°\ndeclination: 2.11°\n");
    EXPECT_EQ(run.err, "");
}

TEST(AnglesCommand, LookAngleTableRows) {
    const struct {
        std::vector<std::string_view> args;
        const char* out;
    } rows[] = {
        {{"48.858258", "2.295202", "5W"}, "azimuth: 189.65°\nelevation: 33.49°\nskew: 6.33°\n"},
        {{"48.858258", "2.295202", "30W"}, "azimuth: 220.01°\nelevation: 25.98°\nskew: 25.02°\n"},
        {{"-33.87", "151.21", "156E"}, "azimuth: 8.55°\nelevation: 50.29°\nskew: 7.09°\n"},
        {{"40.0", "170.0", "-177"}, "azimuth: 160.24°\nelevation: 41.81°\nskew: -15.01°\n"},
        {{"45.0", "0.0", "90"}, "azimuth: 90.41°\nelevation: -8.60°\nskew: -45.00°\n"},
        // The screens pass the catalogue's single-precision longitude widened to double; read
        // as a double instead, it prints a different second decimal at these sites.
        {{"-22.0", "-118.5", "118.7W"}, "azimuth: 359.47°\nelevation: 64.23°\nskew: -0.49°\n"},
        {{"-22.0", "-118.5", "-118.7"}, "azimuth: 359.47°\nelevation: 64.23°\nskew: -0.49°\n"},
        {{"37.5", "-12", "25.9E"}, "azimuth: 128.03°\nelevation: 31.34°\nskew: -38.68°\n"},
        {{"13.5", "-121.5", "107.3W"}, "azimuth: 132.69°\nelevation: 67.14°\nskew: -45.62°\n"},
        {{"-13", "131", "108.2E"}, "azimuth: 298.15°\nelevation: 59.53°\nskew: -59.22°\n"},
        {{"30", "66.5", "72.1E"}, "azimuth: 168.91°\nelevation: 54.49°\nskew: -9.59°\n"},
        {{"-4", "-68.5", "72.7W"}, "azimuth: 313.53°\nelevation: 83.17°\nskew: -46.32°\n"},
        {{"54.5", "-17.5", "4.8E"}, "azimuth: 153.26°\nelevation: 24.60°\nskew: -15.15°\n"},
    };
    // Only the first three lines are compared, so these rows hold whatever the date and the
    // magnetic model give. The cut also drops the closing remark that the row with elevation
    // -8.60° gets.
    for (const auto& row : rows) {
        const Outcome run = angles(row.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(lookAngles(run.out), row.out)
            << row.args[0] << " " << row.args[1] << " " << row.args[2];
    }
}

TEST(AnglesCommand, ASatelliteBelowTheHorizonSaysSo) {
    const Outcome below = angles({"45.0", "0.0", "90"});
    EXPECT_EQ(below.status, 0);
    EXPECT_NE(below.out.find("elevation: -8.60°\n"), std::string::npos) << below.out;
    // The 18 characters are the 17 of the remark and its newline, so the remark has to be the last
    // line printed.
    EXPECT_EQ(below.out.substr(below.out.size() - 18), "below the horizon\n") << below.out;
    const Outcome above = angles({"48.858258", "2.295202", "19.2E"});
    EXPECT_EQ(above.out.find("below the horizon"), std::string::npos) << above.out;
}

// East is positive and west negative, in degrees from -180 to 180. A sign and a letter exclude
// each other: "-30" and "30W" both give -30, while "-30W" is refused. An exponent is accepted, but
// hexadecimal, a decimal comma, inner spaces, nan and inf are not.
TEST(AnglesCommand, SatellitePositionForms) {
    const struct {
        const char* text;
        std::optional<float> position;
    } cases[] = {
        {"19.2E", 19.2f},        {"19.2e", 19.2f},
        {"30W", -30.0f},         {"30w", -30.0f},
        {"-30", -30.0f},         {"+7", 7.0f},
        {"180W", -180.0f},       {"0", 0.0f},
        {"1e1", 10.0f},          {"W", std::nullopt},
        {"-30W", std::nullopt},  {"+30E", std::nullopt},
        {"181E", std::nullopt},  {"-180.5", std::nullopt},
        {"19,2E", std::nullopt}, {"nan", std::nullopt},
        {"inf", std::nullopt},   {"+-1", std::nullopt},
        {"30 W", std::nullopt},  {"0x1E", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Both sides are optional floats: two empty ones are equal, and two values must match
        // exactly. That works because the expected literals are floats too; 19.2 as a double would
        // differ from 19.2f.
        EXPECT_EQ(AnglesCommand::parseSatellitePosition(c.text), c.position) << c.text;
    }
}

TEST(AnglesCommand, WestAndSignedNumberGiveTheSameAngles) {
    EXPECT_EQ(angles({"40", "-3", "30W"}).out, angles({"40", "-3", "-30"}).out);
}

TEST(AnglesCommand, BadArgumentsPrintOneUsageLineAndExit2) {
    // Each row breaks one rule: argument count, range, number syntax, option or date. 2100-02-29
    // is refused because a century year is a leap year only when 400 divides it. "2027-1-015" and
    // "+027-01-15" have the ten characters of a proper date, so checking the length alone would
    // let them through.
    const std::vector<std::vector<std::string_view>> cases{
        {},
        {"48", "2"},
        {"48", "2", "19.2E", "extra"},
        {"91", "2", "19.2E"},
        {"48", "-181", "19.2E"},
        {"48", "2", "east"},
        {"4 8", "2", "19.2E"},
        {"+-1", "0", "0"},
        {"-+1", "0", "0"},
        {"++1", "0", "0"},
        {"1", "--2", "0"},
        {"1.2.3", "0", "0"},
        {" 48", "2", "19.2E"},
        {"48", "2 ", "19.2E"},
        {"nan", "2", "19.2E"},
        {"48", "inf", "19.2E"},
        {"1e999", "2", "19.2E"},
        {"0x10", "2", "19.2E"},
        {"48", "2", "19.2EW"},
        {"48", "2", "19.2E", "--date"},
        {"48", "2", "19.2E", "--date", "2027-13-01"},
        {"48", "2", "19.2E", "--date", "15/01/2027"},
        // Days the calendar does not have, and years out of the command's range.
        {"48", "2", "19.2E", "--date", "2026-02-31"},
        {"48", "2", "19.2E", "--date", "2027-02-29"},
        {"48", "2", "19.2E", "--date", "2100-02-29"},
        {"48", "2", "19.2E", "--date", "2027-04-31"},
        {"48", "2", "19.2E", "--date", "2027-00-10"},
        {"48", "2", "19.2E", "--date", "2027-01-00"},
        {"48", "2", "19.2E", "--date", "2027-01-32"},
        {"48", "2", "19.2E", "--date", "1899-12-31"},
        {"48", "2", "19.2E", "--date", "2200-01-01"},
        {"48", "2", "19.2E", "--date", "2027-1-015"},
        {"48", "2", "19.2E", "--date", "+027-01-15"},
        {"48", "2", "19.2E", "--csv"},
        {"--all", "48", "2", "19.2E"},
        {"--all", "48"},
        {"--all", "91", "2"},
    };
    for (const auto& args : cases) {
        const Outcome run = angles(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        // Together with the newline count it leaves room for a single line, the usage line.
        EXPECT_EQ(run.err.rfind("usage: dovrel angles", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(AnglesCommand, MagneticAzimuthFollowsTheDeclinationOfTheDate) {
    // The declination grows east over Europe by about 0.2 degrees a year.
    const Outcome early = angles({"48.858258", "2.295202", "19.2E", "--date", "2025-01-01"});
    const Outcome late = angles({"48.858258", "2.295202", "19.2E", "--date", "2029-12-31"});
    ASSERT_EQ(early.status, 0);
    ASSERT_EQ(late.status, 0);
    // The date may move only the magnetic lines: the look angles must stay identical while the
    // full outputs differ.
    EXPECT_EQ(lookAngles(early.out), lookAngles(late.out));
    EXPECT_NE(early.out, late.out);
    // At about 0.2° a year, the 2.11° of January 2027 is near 1.7° two years earlier and near 2.7°
    // three years later, so the whole degree changes from 1 to 2 between the two dates.
    EXPECT_NE(early.out.find("declination: 1."), std::string::npos) << early.out;
    EXPECT_NE(late.out.find("declination: 2."), std::string::npos) << late.out;
    // West declination (eastern Canada): the magnetic azimuth is larger than the true one.
    const Outcome west = angles({"45.5", "-73.6", "105W"});
    EXPECT_NE(west.out.find("declination: -"), std::string::npos) << west.out;
}

// The model covers 2025-01-01 to 2030-01-01 (its epoch and five years on). Outside, the true
// angles are the same and both magnetic lines say the date is outside; before the mend they
// printed a number from the model stretched decades away.
TEST(AnglesCommand, OutsideTheMagneticModelsPeriodTheMagneticLinesSaySo) {
    const std::string outside = "outside the magnetic model's period (2025-2030)";
    // Both ends of the period count as inside: 2030-01-01 still gets numbers and 2030-01-02
    // doesn't. The far dates are valid for the command, so they must end with status 0 and not
    // with a usage error.
    const struct {
        const char* date;
        bool within;
    } cases[] = {
        {"2025-01-01", true},  {"2030-01-01", true},  {"2028-02-29", true},  {"2024-12-31", false},
        {"2030-01-02", false}, {"1900-01-01", false}, {"2199-12-31", false}, {"2000-02-29", false},
    };
    // Taken at the context's date, with no --date, and used as the reference for each date below.
    const std::string truth = lookAngles(angles({"48.858258", "2.295202", "19.2E"}).out);
    for (const auto& c : cases) {
        const Outcome run = angles({"48.858258", "2.295202", "19.2E", "--date", c.date});
        ASSERT_EQ(run.status, 0) << c.date << ": " << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(lookAngles(run.out), truth) << c.date;
        // What follows the look angles is just the two magnetic lines, since this satellite stands
        // above the horizon and gets no remark.
        const std::string magnetic = run.out.substr(truth.size());
        if (c.within) {
            EXPECT_EQ(magnetic.find("outside"), std::string::npos) << c.date << "\n" << magnetic;
            // True azimuth 158.02° less a declination of one to three degrees lies between 155°
            // and 157°, hence the leading 15.
            EXPECT_EQ(magnetic.rfind("magnetic azimuth: 15", 0), 0u) << c.date << "\n" << magnetic;
        } else {
            EXPECT_EQ(magnetic, "magnetic azimuth: " + outside + "\ndeclination: " + outside + "\n")
                << c.date;
        }
    }
    // Every visible satellite: an empty magnetic column (a dash in the table) and the line once.
    const Outcome csv = angles({"--all", "48.858258", "2.295202", "--csv", "--date", "2031-06-01"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The two commas in a row are the empty magnetic field between azimuth and elevation. The row
    // keeps its six columns, so a reader of the CSV doesn't see the later values shift.
    EXPECT_NE(csv.out.find("\nAstra 1KR,19.2E,158.02,,31.61,-14.25\n"), std::string::npos)
        << csv.out;
    EXPECT_EQ(csv.out.find("outside"), std::string::npos) << "the CSV holds rows only";
    // With --csv the remark goes to the error stream, which keeps standard output parseable; the
    // table below carries it as its own last line. Comparing the whole stream also proves that it
    // is printed once and not per satellite.
    EXPECT_EQ(csv.err, "magnetic azimuth: " + outside + "\n");
    const Outcome table = angles({"--all", "48.858258", "2.295202", "--date", "2031-06-01"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("158.02         -      31.61"), std::string::npos) << table.out;
    EXPECT_TRUE(table.out.ends_with("\nmagnetic azimuth: " + outside + "\n")) << table.out;
}

// Splits CSV text into rows of fields. Commas inside quotes belong to the field, and a doubled
// quote inside quotes stands for one: "a ""b"", c",1 gives the two fields a "b", c and 1. Lines
// are split first, so a quoted field can't contain a line break.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // This test must come before the plain quote case, which would otherwise close the
            // field at the first quote of the pair. The extra step of i skips the second quote.
            if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        // No comma follows the last field, so it is added here; a line ending in a comma gets an
        // empty last field.
        fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

TEST(AnglesCommand, AllVisibleSatellitesAsCsvMatchSingleCalls) {
    const Outcome run = angles({"--all", "48.858258", "2.295202", "--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csvRows(run.out);
    // Stops the test on a short list, which would let the loop below pass having checked little or
    // nothing, and makes rows[0] valid to read.
    ASSERT_GT(rows.size(), 40u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"satellite", "position", "azimuth",
                                                 "magnetic azimuth", "elevation", "skew"}));
    // The westernmost position the parser accepts, so the first row passes the order check.
    float previous = -180.0f;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 6u) << run.out;
        // The position is passed on as the CSV prints it, so that column must stay in a form the
        // command accepts as an argument.
        const Outcome single = angles({"48.858258", "2.295202", row[1]});
        // The CSV has the magnetic azimuth before the elevation, the single readout after the
        // skew, hence the indices 2, 4, 5, 3. The declination line has no column and is left out
        // by comparing only the prefix.
        const std::string expected = "azimuth: " + row[2] + "°\nelevation: " + row[4] +
                                     "°\nskew: " + row[5] + "°\nmagnetic azimuth: " + row[3] +
                                     "°\n";
        EXPECT_EQ(single.out.substr(0, expected.size()), expected) << row[0];
        EXPECT_GT(std::stof(row[4]), 0.0f) << row[0] << " is below the horizon";
        const float position = *AnglesCommand::parseSatellitePosition(row[1]);
        // Equal neighbours are allowed, since several satellites can share one orbital position.
        EXPECT_GE(position, previous) << "west to east at " << row[0];
        previous = position;
    }
}

TEST(AnglesCommand, AllAsATableIsAligned) {
    const Outcome run = angles({"--all", "-33.87", "151.21"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("satellite", 0), 0u);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        // Sizes are in bytes, so the check holds for lines of single-byte characters. The
        // context's date lies within the model's period; a date outside it would add the closing
        // remark, which isn't as wide as the header.
        EXPECT_EQ(line.size(), header.size()) << line;
        ++rows;
    }
    EXPECT_GT(rows, 20);
}

TEST(AnglesCommand, AllWithoutACatalogueSaysWhy) {
    // The function's text in why is what the user reads, after the command's name. The status is
    // 1, not 2, because the arguments themselves are good.
    const AnglesCommand::Context missing{{2027, 1, 15}, [](std::string& why) {
                                             why = "cannot read /x/satellites.txt";
                                             return std::optional<std::string>();
                                         }};
    const Outcome run = angles({"--all", "48", "2"}, missing);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "dovrel angles: cannot read /x/satellites.txt\n");
}

TEST(SystemToday, IsACivilDate) {
    // The real clock is read here, so only ranges can be checked.
    const CivilDate today = systemToday();
    EXPECT_GE(today.year, 2025);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

} // namespace
} // namespace dovrel
