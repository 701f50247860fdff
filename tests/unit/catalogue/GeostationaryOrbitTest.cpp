/*
 * Checks the orbit arithmetic from the bottom up: Julian dates, then the sidereal angle computed
 * from them, then the wrapping of longitudes. The last test applies it to the packaged element
 * set, which needs the resources folder, and compares mean longitudes and daily drifts with known
 * values. Longitudes are in degrees, positive to the east.
 */
#include "catalogue/GeostationaryOrbit.hpp"

#include "CatalogueFiles.hpp"
#include "catalogue/TleReader.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

// Days of the year count from 1.0 at 0h on 1 January, so day 1.25 is 6h on that day. Julian dates
// change at noon, which is why 0h ends in .5.
TEST(GeostationaryOrbit, JulianDateOfAYearAndDay) {
    const struct {
        int year;
        double day;
        double julianDate;
    } rows[] = {
        {2000, 1.5, 2451545.0},   // J2000.0
        {1957, 1.0, 2435839.5},   // the first two-digit year of the format
        {2026, 150.0, 2461190.5}, // 30 May 2026 0h
        {2024, 366.0, 2460675.5}, // 31 December of a leap year
        {2026, 1.25, 2461041.75}, // a fraction of the day
    };
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(GeostationaryOrbit::julianDate(row.year, row.day), row.julianDate)
            << row.year << " day " << row.day;
    }
}

TEST(GeostationaryOrbit, SiderealAngleOfIau1982) {
    // J2000.0: 18h 41m 50.54841s. 20 August 1992, 12:14 UT1: Vallado, example 3-5.
    EXPECT_NEAR(GeostationaryOrbit::greenwichSiderealAngle(2451545.0), 280.46061837504, 1e-9);
    // 20 August is day 233 in 1992, a leap year: 213 days up to the end of July, plus 20. The time
    // 12:14 is added as a fraction of a day.
    const double august1992 =
        GeostationaryOrbit::julianDate(1992, 233.0 + (12.0 + 14.0 / 60.0) / 24.0);
    EXPECT_NEAR(GeostationaryOrbit::greenwichSiderealAngle(august1992), 152.578787886, 1e-6);
    // Before J2000 the polynomial is negative: still in [0, 360).
    const double angle = GeostationaryOrbit::greenwichSiderealAngle(2435839.5);
    EXPECT_GE(angle, 0.0);
    EXPECT_LT(angle, 360.0);
}

// The range is [-180, 180), so 180 itself becomes -180, and 540 does too after two turns are taken
// off.
TEST(GeostationaryOrbit, WrapsLongitudesIntoHalfOpenRange) {
    const struct {
        double in;
        double out;
    } rows[] = {{0.0, 0.0},    {179.9, 179.9},  {180.0, -180.0},  {-180.0, -180.0}, {540.0, -180.0},
                {359.0, -1.0}, {-190.0, 170.0}, {-1e-15, -1e-15}, {720.5, 0.5}};
    for (const auto& row : rows) {
        EXPECT_NEAR(GeostationaryOrbit::wrapLongitude(row.in), row.out, 1e-9) << row.in;
    }
}

// The packaged element set against the slots measured independently for the review of the
// catalogue (two decimals).
TEST(GeostationaryOrbit, MeanLongitudeAndDriftOfKnownSatellites) {
    const ElementSet set =
        TleReader::read(test::readWhole(test::resourcesFolder() / "satellites.tle"));
    // Returns a copy of the elements, so the test can change one below without touching the set.
    const auto elements = [&](int norad) {
        const auto found =
            std::find_if(set.satellites.begin(), set.satellites.end(),
                         [&](const OrbitalElements& e) { return e.noradNumber == norad; });
        EXPECT_NE(found, set.satellites.end()) << norad;
        return *found;
    };
    const struct {
        const char* name;
        int norad;
        double longitude;
        double drift;
    } rows[] = {
        {"Astra 2E", 39285, 28.50, -0.013},
        {"Intelsat 18, just west of 180", 37834, -179.99, -0.004},
        {"Galaxy 30", 46114, -125.01, -0.010},
        {"Thor 7", 40613, -0.66, -0.006},
        {"Amos 3, drifting east", 32794, 25.91, 0.697},
        {"Intelsat 11, drifting west", 32253, -156.81, -4.400},
    };
    // The tolerances are a little over half a unit of the last digit given: 0.005 for the
    // longitudes and 0.0005 for the drifts.
    for (const auto& row : rows) {
        const OrbitalElements e = elements(row.norad);
        EXPECT_NEAR(GeostationaryOrbit::meanLongitude(e), row.longitude, 0.006) << row.name;
        EXPECT_NEAR(GeostationaryOrbit::driftPerDay(e), row.drift, 0.0006) << row.name;
    }
    // At exactly the synchronous mean motion the drift must be exactly zero, with no rounding left
    // over, hence EXPECT_EQ.
    OrbitalElements synchronous = elements(39285);
    synchronous.meanMotion = GeostationaryOrbit::synchronousMeanMotion;
    EXPECT_EQ(GeostationaryOrbit::driftPerDay(synchronous), 0.0);
}

} // namespace
} // namespace dovrel
