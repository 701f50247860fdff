/*
 * Checks MagneticModel against a table of reference values read from a file, then against single
 * cases: a known place, the ends of the model period, the poles and the conversion of dates to
 * decimal years. publishedTestValues() parses and filters the table, and the first test compares
 * the field components row by row.
 */
#include "geometry/MagneticModel.hpp"

#include "text/NumberReader.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// One row of the model's published test values: date, height (km), latitude, longitude, then
// X, Y, Z, H, F (nT), I and D (degrees).
struct TestValue {
    // The order must match the file's columns, because rows are filled by position.
    double year, height, latitude, longitude, x, y, z, h, f, inclination, declination;
};

std::vector<TestValue> publishedTestValues() {
    std::ifstream in(DOVREL_WMM_TEST_VALUES);
    std::vector<TestValue> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<double> v;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) {
            // An unreadable field becomes a number no real value comes near: as a date it drops
            // the row below, as an expected result it makes the comparison fail instead of passing
            // unnoticed.
            v.push_back(readDouble(field).value_or(-1e9));
        }
        // Short lines and dates outside 2025 up to, but not including, 2030 are left out; columns
        // past the eleventh are ignored.
        if (v.size() >= 11 && v[0] >= 2025.0 && v[0] < 2030.0) {
            rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]});
        }
    }
    return rows;
}

TEST(MagneticModel, MatchesThePublishedTestValues) {
    const std::vector<TestValue> rows = publishedTestValues();
    // A missing file yields no rows, and the loop would then pass without comparing anything.
    ASSERT_GE(rows.size(), 12u) << "test values of the 2025 model in " << DOVREL_WMM_TEST_VALUES;
    bool north = false;
    bool south = false;
    for (const TestValue& t : rows) {
        SCOPED_TRACE(testing::Message()
                     << t.year << " " << t.height << " km " << t.latitude << ", " << t.longitude);
        const MagneticField f = MagneticModel::evaluate(t.latitude, t.longitude, t.height, t.year);
        EXPECT_TRUE(f.withinModelPeriod);
        EXPECT_NEAR(f.north, t.x, 1.0);
        EXPECT_NEAR(f.east, t.y, 1.0);
        EXPECT_NEAR(f.down, t.z, 1.0);
        EXPECT_NEAR(f.horizontal, t.h, 1.0);
        EXPECT_NEAR(f.total, t.f, 1.0);
        EXPECT_NEAR(f.inclination, t.inclination, 0.01);
        EXPECT_NEAR(f.declination, t.declination, 0.01);
        north = north || t.latitude >= 80.0;
        south = south || t.latitude <= -70.0;
    }
    EXPECT_TRUE(north && south) << "the values reach both polar regions";
}

TEST(MagneticModel, ParisEarlyIn2027HasASmallEastDeclination) {
    const MagneticField f =
        MagneticModel::evaluate(48.858258, 2.295202, 0.0, MagneticModel::decimalYear(2027, 1, 15));
    EXPECT_NEAR(f.declination, 2.1, 0.1);
    EXPECT_NEAR(f.inclination, 64.0, 1.0);
    EXPECT_TRUE(f.withinModelPeriod);
}

// The start of the period, 2025.0, belongs to it.
TEST(MagneticModel, DatesOutsideTheModelPeriodAreFlagged) {
    EXPECT_FALSE(MagneticModel::evaluate(0, 0, 0, 2024.9).withinModelPeriod);
    EXPECT_FALSE(MagneticModel::evaluate(0, 0, 0, 2030.1).withinModelPeriod);
    EXPECT_TRUE(MagneticModel::evaluate(0, 0, 0, 2025.0).withinModelPeriod);
}

// The cosine of the latitude vanishes at a pole, so a formula that divides by it could give
// infinity or NaN.
TEST(MagneticModel, AtAPoleTheFieldIsFinite) {
    for (const double latitude : {90.0, -90.0}) {
        const MagneticField f = MagneticModel::evaluate(latitude, 0.0, 0.0, 2026.0);
        EXPECT_TRUE(std::isfinite(f.declination) && std::isfinite(f.total)) << latitude;
    }
}

struct DateRow {
    int year, month, day;
    double expected;
};

// The fraction is the number of days already past over the length of the year. For 2 July 2025
// that is 181 days up to the end of June plus one, 182 / 365; for 1 March 2028 it is 31 + 29 = 60
// of 366.
TEST(MagneticModel, DecimalYearCountsDaysOfThatYear) {
    const DateRow rows[] = {
        {2025, 1, 1, 2025.0},
        {2025, 7, 2, 2025.0 + 182.0 / 365.0},
        {2028, 3, 1, 2028.0 + 60.0 / 366.0}, // leap year
        {2100, 3, 1, 2100.0 + 59.0 / 365.0}, // not a leap year
    };
    for (const DateRow& r : rows) {
        EXPECT_DOUBLE_EQ(MagneticModel::decimalYear(r.year, r.month, r.day), r.expected)
            << r.year << "-" << r.month << "-" << r.day;
    }
}

} // namespace
} // namespace dovrel
