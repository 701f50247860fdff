/*
 * Holds SkyCalcul's sun and moon positions against a reference table, then checks its search for
 * the times the sun stands at an azimuth. Each table row gives a place, a time and the expected
 * results; the place and time go into SkyCalcul and the answers must lie within a tolerance. The
 * times found have no table, so each is put back into SkyCalcul::sun. Both tests compare azimuths
 * through azimuthDifference, whose wrapping and sign the last test pins down.
 */
#include "geometry/SkyCalcul.hpp"

#include "text/NumberReader.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// One row of the table PyEphem made (data/make-sky-reference.py).
struct Reference {
    std::string site;
    // Degrees, and for utc seconds since 1970.
    double latitude, longitude, utc;
    SkyPosition sun, moon;
    double illuminated;
};

std::vector<Reference> readReference() {
    std::ifstream in(DOVREL_SKY_REFERENCE);
    std::string line;
    std::getline(in, line); // header
    std::vector<Reference> rows;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string site;
        std::getline(fields, site, ',');
        std::vector<double> v;
        for (std::string field; std::getline(fields, field, ',');) {
            v.push_back(readDouble(field).value());
        }
        // at() throws on a row with fewer than eight numbers, a blank line included, so a cut-off
        // table fails the test.
        rows.push_back(
            {site, v.at(0), v.at(1), v.at(2), {v.at(3), v.at(4)}, {v.at(5), v.at(6)}, v.at(7)});
    }
    return rows;
}

// Azimuth is checked where it means something (above the horizon, away from the zenith),
// elevation from 5° up: below it the refraction formulas part ways (by 0.05° at 1°), and below
// the horizon PyEphem still refracts.
void expectNear(const char* body, const Reference& r, const SkyPosition& ours,
                const SkyPosition& reference, double tolerance, double& worst) {
    if (reference.elevation > 0.0 && reference.elevation < 85.0) {
        // Subtracted the short way round: 359.99 against 0.01 is a gap of 0.02, not 359.98.
        const double gap = std::fabs(SkyCalcul::azimuthDifference(ours.azimuth, reference.azimuth));
        // fmax passes over a NaN, so worst stays a number; EXPECT_LT still fails on a NaN gap.
        worst = std::fmax(worst, gap);
        EXPECT_LT(gap, tolerance) << body << " azimuth at " << r.site << ", " << r.utc << ": "
                                  << ours.azimuth << " for " << reference.azimuth;
    }
    if (reference.elevation > 5.0) {
        const double gap = std::fabs(ours.elevation - reference.elevation);
        worst = std::fmax(worst, gap);
        EXPECT_LT(gap, tolerance) << body << " elevation at " << r.site << ", " << r.utc << ": "
                                  << ours.elevation << " for " << reference.elevation;
    }
}

TEST(SkyCalcul, SunAndMoonAgreeWithPyEphem) {
    const std::vector<Reference> rows = readReference();
    // A table that cannot be opened reads as no rows, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(rows.size(), 200u) << DOVREL_SKY_REFERENCE;
    double worstSun = 0.0;
    double worstMoon = 0.0;
    for (const Reference& r : rows) {
        expectNear("sun", r, SkyCalcul::sun(r.latitude, r.longitude, r.utc), r.sun, 0.02, worstSun);
        expectNear("moon", r, SkyCalcul::moon(r.latitude, r.longitude, r.utc), r.moon, 0.1,
                   worstMoon);
        EXPECT_NEAR(SkyCalcul::moonIlluminated(r.utc), r.illuminated, 0.005)
            << r.site << ", " << r.utc;
    }
    std::cout << "largest differences: sun " << worstSun << "°, moon " << worstMoon << "°\n";
}

TEST(SkyCalcul, TheSunStandsAtTheAzimuthAtTheTimesFound) {
    // At the March equinox the sun rises close to due east, which the 90 degree case relies on.
    constexpr double day = 1805500800.0; // 2027-03-20T00:00:00Z
    struct Case {
        const char* why;
        double latitude, longitude, azimuth;
        std::size_t count;
    };
    // At Sydney the midday sun crosses north, where azimuth jumps between 0 and 360, so the search
    // has to cope with the wrap.
    const Case cases[] = {
        {"Paris, a satellite at 19.2 E", 48.858258, 2.295202, 158.0, 1},
        {"Paris, due north: the sun is below the horizon", 48.858258, 2.295202, 0.0, 0},
        {"Paris, due east at sunrise", 48.858258, 2.295202, 90.0, 1},
        {"Sydney, north", -33.8688, 151.2093, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<double> times =
            SkyCalcul::sunAtAzimuth(c.latitude, c.longitude, c.azimuth, day, 86400.0);
        ASSERT_EQ(times.size(), c.count);
        for (const double t : times) {
            EXPECT_GE(t, day);
            EXPECT_LE(t, day + 86400.0);
            const SkyPosition sun = SkyCalcul::sun(c.latitude, c.longitude, t);
            EXPECT_GT(sun.elevation, 0.0);
            EXPECT_LT(std::fabs(SkyCalcul::azimuthDifference(sun.azimuth, c.azimuth)), 0.05);
        }
    }
}

TEST(SkyCalcul, AzimuthDifferenceIsTheShortWayRound) {
    EXPECT_DOUBLE_EQ(SkyCalcul::azimuthDifference(10.0, 350.0), 20.0);
    EXPECT_DOUBLE_EQ(SkyCalcul::azimuthDifference(350.0, 10.0), -20.0);
    EXPECT_DOUBLE_EQ(SkyCalcul::azimuthDifference(180.0, 0.0), 180.0);
    // 0 - 180 is -180 but must come back as +180: half a turn is positive in either order.
    EXPECT_DOUBLE_EQ(SkyCalcul::azimuthDifference(0.0, 180.0), 180.0);
}

} // namespace
} // namespace dovrel
