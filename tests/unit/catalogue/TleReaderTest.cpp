#include "catalogue/TleReader.hpp"

#include "CatalogueFiles.hpp"
#include "SatellitePrint.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// The trailing blanks are padding that the reader must drop: the tests expect the name to end at
// the closing bracket.
const std::string intelsatTitle = "INTELSAT 18 (IS-18)     ";
const std::string intelsatOne =
    "1 37834U 11056A   26150.59980892  .00000065  00000+0  00000+0 0  9991";
const std::string intelsatTwo =
    "2 37834   0.0188 320.9872 0002223 117.2455 205.8190  1.00272710 53631";
const std::string astraSet =
    "ASTRA 2E                \n"
    "1 39285U 13056A   26150.50875811  .00000163  00000+0  00000+0 0  9999\n"
    "2 39285   0.0639 326.2629 0002580 101.4438  31.9738  1.00270302 46245\n";

// An element line with its first 68 columns replaced from column `first` (1-based) by `text`
// and its checksum written again, as a generator of bad data that still sums right would.
std::string edited(std::string line, std::size_t first, const std::string& text) {
    // The text takes the place of as many characters as it has, so the line keeps its length and
    // the later fields keep their columns. The line must have its 69 characters, or the loop and
    // the write to index 68 run past its end.
    line.replace(first - 1, text.size(), text);
    int sum = 0;
    for (std::size_t i = 0; i < 68; ++i) {
        // A digit counts its value, a minus sign 1, and letters, blanks, points and plus signs 0.
        // The unedited intelsatOne sums to 141, so its last column is 1.
        sum += line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : line[i] == '-' ? 1 : 0;
    }
    line[68] = static_cast<char>('0' + sum % 10);
    return line;
}

std::string set(const std::string& title, const std::string& one, const std::string& two) {
    return title + "\n" + one + "\n" + two + "\n";
}

// The doubles are compared exactly: a parsed field must be the same double the compiler makes of
// the literal. Trailing zeros make no difference, so 205.8190 in the text equals 205.819 here.
TEST(TleReader, ReadsTheFieldsAtTheirColumns) {
    const ElementSet read = TleReader::read(set(intelsatTitle, intelsatOne, intelsatTwo));
    // Problems come first, so that a rejected set shows its reason before the size check ends the
    // test.
    ASSERT_EQ(read.problems, std::vector<LineProblem>{});
    ASSERT_EQ(read.satellites.size(), 1u);
    const OrbitalElements& e = read.satellites[0];
    EXPECT_EQ(e.name, "INTELSAT 18 (IS-18)");
    EXPECT_EQ(e.noradNumber, 37834);
    EXPECT_EQ(e.epochYear, 2026);
    EXPECT_EQ(e.epochDay, 150.59980892);
    EXPECT_EQ(e.inclination, 0.0188);
    EXPECT_EQ(e.rightAscension, 320.9872);
    EXPECT_EQ(e.argumentOfPerigee, 117.2455);
    EXPECT_EQ(e.meanAnomaly, 205.819);
    EXPECT_EQ(e.meanMotion, 1.0027271);
    EXPECT_EQ(e.line, 1);
}

TEST(TleReader, LineEndsBlankLinesAndLeadingBlanksOfFields) {
    // CRLF ends, blank lines between sets (they still count for line numbers), a field with
    // more leading blanks than digits.
    const std::string text = "\r\n" +
                             set(intelsatTitle, intelsatOne, edited(intelsatTwo, 9, "   5.5  ")) +
                             "\n  \n" + astraSet;
    // Every line feed becomes CRLF, including the one of the first line, which already had a
    // carriage return and now has two; that line must still count as blank.
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const ElementSet read = TleReader::read(crlf);
    EXPECT_EQ(read.problems, std::vector<LineProblem>{});
    ASSERT_EQ(read.satellites.size(), 2u);
    EXPECT_EQ(read.satellites[0].line, 2);
    EXPECT_EQ(read.satellites[0].inclination, 5.5);
    EXPECT_EQ(read.satellites[1].name, "ASTRA 2E");
    EXPECT_EQ(read.satellites[1].line, 7);
}

// The rows stand on both sides of the turn of the century rule: 57 to 99 belong to the 1900s and
// 00 to 56 to the 2000s.
TEST(TleReader, TwoDigitEpochYears) {
    const struct {
        const char* digits;
        int year;
    } rows[] = {{"57", 1957}, {"99", 1999}, {"00", 2000}, {"26", 2026}, {"56", 2056}};
    for (const auto& row : rows) {
        const ElementSet read =
            TleReader::read(set(intelsatTitle, edited(intelsatOne, 19, row.digits), intelsatTwo));
        // Stops before the index below when nothing was read; the digits in the message tell which
        // row failed.
        ASSERT_EQ(read.satellites.size(), 1u) << row.digits;
        EXPECT_EQ(read.satellites[0].epochYear, row.year) << row.digits;
    }
}

// A faulty set first (lines 1 to 3 when whole), a good one after it: each fault is reported
// with its line, the faulty set is skipped and the good one is still read.
TEST(TleReader, FaultyLinesAreReportedByNumberAndSkipped) {
    // Rows made with edited carry a matching checksum, so the reader gets as far as the field
    // itself. The checksum rows avoid edited on purpose: changing 0.0188 to 0.0189 raises the sum
    // from 171 to 172, so the old checksum 1 no longer fits. A field that is no number is quoted
    // with its blanks, while a value out of range is given without them.
    const struct {
        const char* what;
        std::string faulty;
        std::vector<LineProblem> problems;
    } rows[] = {
        {"truncated line 1",
         set(intelsatTitle, intelsatOne.substr(0, 50), intelsatTwo),
         {{2, "50 characters where a line has 69"}}},
        {"truncated line 2",
         set(intelsatTitle, intelsatOne, intelsatTwo.substr(0, 63)),
         {{3, "63 characters where a line has 69"}}},
        {"line too long",
         set(intelsatTitle, intelsatOne + " ", intelsatTwo),
         {{2, "70 characters where a line has 69"}}},
        {"wrong checksum",
         set(intelsatTitle, intelsatOne.substr(0, 68) + "4", intelsatTwo),
         {{2, "checksum 4 where the line sums to 1"}}},
        {"a changed digit breaks the checksum",
         set(intelsatTitle, intelsatOne, "2 37834   0.0189" + intelsatTwo.substr(16)),
         {{3, "checksum 1 where the line sums to 2"}}},
        {"checksum not a digit",
         set(intelsatTitle, intelsatOne, intelsatTwo.substr(0, 68) + "x"),
         {{3, "checksum 'x' is not a digit"}}},
        {"letter in the inclination",
         set(intelsatTitle, intelsatOne, edited(intelsatTwo, 9, "  0.O188")),
         {{3, "inclination '  0.O188' is not a number"}}},
        {"letters in the mean motion",
         set(intelsatTitle, intelsatOne, edited(intelsatTwo, 53, " 1.0027271x")),
         {{3, "mean motion ' 1.0027271x' is not a number"}}},
        {"letter in the satellite number",
         set(intelsatTitle, edited(intelsatOne, 3, "3783A"), intelsatTwo),
         {{2, "satellite number '3783A' is not a whole number"}}},
        {"point in the epoch year",
         set(intelsatTitle, edited(intelsatOne, 19, "2."), intelsatTwo),
         {{2, "epoch year '2.' is not a whole number"}}},
        {"blank epoch day",
         set(intelsatTitle, edited(intelsatOne, 21, "            "), intelsatTwo),
         {{2, "epoch day '            ' is not a number"}}},
        {"inclination out of range",
         set(intelsatTitle, intelsatOne, edited(intelsatTwo, 9, "190.0188")),
         {{3, "inclination 190.0188 is outside 0 to 180"}}},
        {"mean motion zero",
         set(intelsatTitle, intelsatOne, edited(intelsatTwo, 53, " 0.00000000")),
         {{3, "mean motion 0.00000000 is outside 0.01 to 20"}}},
        {"line 2 of another satellite",
         set(intelsatTitle, intelsatOne, edited(intelsatTwo, 3, "37835")),
         {{3, "satellite number 37835 where line 1 has 37834"}}},
        {"line 2 missing",
         intelsatTitle + "\n" + intelsatOne + "\n",
         {{2, "line 1 of 'INTELSAT 18 (IS-18)' has no line 2 after it"}}},
        {"line 1 missing",
         intelsatTitle + "\n" + intelsatTwo + "\n",
         {{1, "'INTELSAT 18 (IS-18)' has no line 1 after it"},
          {2, "an element line without its title line"}}},
        {"title missing",
         intelsatOne + "\n" + intelsatTwo + "\n",
         {{1, "an element line without its title line"},
          {2, "an element line without its title line"}}},
    };
    for (const auto& row : rows) {
        const ElementSet read = TleReader::read(row.faulty + astraSet);
        EXPECT_EQ(read.problems, row.problems) << row.what;
        ASSERT_EQ(read.satellites.size(), 1u) << row.what;
        EXPECT_EQ(read.satellites[0].noradNumber, 39285) << row.what;
    }
}

TEST(TleReader, FileThatEndsAfterATitle) {
    const ElementSet read = TleReader::read(astraSet + "THOR 7\n");
    EXPECT_EQ(read.problems, (std::vector<LineProblem>{{4, "'THOR 7' has no line 1 after it"}}));
    EXPECT_EQ(read.satellites.size(), 1u);
    EXPECT_TRUE(TleReader::read("").satellites.empty());
    EXPECT_TRUE(TleReader::read("").problems.empty());
}

TEST(TleReader, PackagedElementSetReadsWhole) {
    const ElementSet read =
        TleReader::read(test::readWhole(test::resourcesFolder() / "satellites.tle"));
    EXPECT_EQ(read.problems, std::vector<LineProblem>{});
    // The count is tied to the packaged file, so it has to change when satellites are added to or
    // removed from that file.
    EXPECT_EQ(read.satellites.size(), 574u);
    // A set drops duplicates, so it is smaller than the list as soon as two entries share a
    // satellite number.
    std::set<int> numbers;
    for (const OrbitalElements& e : read.satellites) {
        numbers.insert(e.noradNumber);
    }
    EXPECT_EQ(numbers.size(), read.satellites.size()) << "one set a satellite";
}

} // namespace
} // namespace dovrel
