/*
 * Pins the azimuth, elevation and skew computed from a site and a satellite longitude, all in
 * degrees. Many angles go through formatDegrees, so those cases compare two-decimal texts and a
 * change in that formatter shows up here too; special values such as 90 on the equator are
 * compared as floats. getAzimuth, getElevation and getSkew take separate coordinates, while
 * getLookAngle takes a LocationFix and gives the azimuth at index 0 and the elevation at index 1.
 * The tests share only constants and a helper, so their order does not matter.
 */
#include "geometry/SatCalcul.hpp"

#include "geometry/NumberText.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

// Default site of the application.
constexpr double parisLatitude = 48.858258;
constexpr double parisLongitude = 2.295202;

// Satellite longitudes are single-precision values widened to double, as every caller passes them.
double signedLongitude(float longitude) {
    // Widening keeps the rounding of the float: 19.2f becomes 19.200000762939453, not the double
    // nearest to 19.2.
    return static_cast<double>(longitude);
}

struct AngleRow {
    double latitude;
    double longitude;
    float satellite;
    const char* azimuth;
    const char* elevation;
    const char* skew;
    // Names the case in the failure trace; it takes no part in the comparison.
    const char* guards;
};

TEST(SatCalcul_LookAngles, MatchTheTwoDecimalReadouts) {
    // Longitudes are positive eastwards and azimuths run clockwise from north. Mirroring site and
    // satellite east to west turns an azimuth a into 360 - a and flips the skew, as the two rows
    // across the 180 meridian show: 160.24° and 199.76°, -15.01° and 15.01°.
    const AngleRow rows[] = {
        {parisLatitude, parisLongitude, 19.2f, "158.02°", "31.61°", "-14.25°", "default site"},
        {parisLatitude, parisLongitude, -5.0f, "189.65°", "33.49°", "6.33°", "satellite west"},
        {parisLatitude, parisLongitude, -30.0f, "220.01°", "25.98°", "25.02°", "far west"},
        {-33.87, 151.21, 156.0f, "8.55°", "50.29°", "7.09°", "southern site faces north"},
        {40.0, 170.0, -177.0f, "160.24°", "41.81°", "-15.01°", "across the 180 meridian"},
        {45.0, 0.0, 90.0f, "90.41°", "-8.60°", "-45.00°", "quarter turn nudged, below horizon"},
        {-45.0, 0.0, 90.0f, "89.59°", "-8.60°", "45.00°", "quarter turn, southern"},
        {45.0, -180.0, 90.0f, "90.41°", "-8.60°", "45.00°", "three quarter turn nudged"},
        {40.0, -170.0, 177.0f, "199.76°", "41.81°", "15.01°", "across the 180 meridian, west"},
        {40.0, 0.0, 0.0f, "180.00°", "43.73°", "0.00°", "due south"},
        {-40.0, 0.0, 0.0f, "0.00°", "43.73°", "0.00°", "due north, wrapped into [0, 360)"},
        {0.0, 10.0, 30.0f, "90.00°", "66.55°", "-90.00°", "equator"},
    };
    for (const AngleRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "site " << row.latitude << ", " << row.longitude << ", satellite "
                     << row.satellite << " (" << row.guards << ")");
        const double sat = signedLongitude(row.satellite);
        EXPECT_EQ(formatDegrees(SatCalcul::getAzimuth(row.latitude, row.longitude, sat)),
                  row.azimuth);
        EXPECT_EQ(formatDegrees(SatCalcul::getElevation(row.latitude, row.longitude, sat)),
                  row.elevation);
        EXPECT_EQ(formatDegrees(SatCalcul::getSkew(row.latitude, row.longitude, sat)), row.skew);
    }
}

TEST(SatCalcul_LookAngles, AnglesReadoutOfTheDefaultSite) {
    // 19.2 "E": the signed longitude stays positive.
    const double sat = signedLongitude(19.2f);
    EXPECT_EQ("azimuth: " +
                  formatDegrees(SatCalcul::getAzimuth(parisLatitude, parisLongitude, sat)),
              "azimuth: 158.02°");
    EXPECT_EQ("elevation: " +
                  formatDegrees(SatCalcul::getElevation(parisLatitude, parisLongitude, sat)),
              "elevation: 31.61°");
    EXPECT_EQ("skew: " + formatDegrees(SatCalcul::getSkew(parisLatitude, parisLongitude, sat)),
              "skew: -14.25°");
}

// On the equator a satellite is due east or due west, as the ellipsoid model says too; straight
// overhead keeps 90.
TEST(SatCalcul_Azimuth, EquatorGivesEastOrWest) {
    // Whole degrees are exact in float, so azimuths can be compared without a tolerance. The last
    // two rows cross the 180 meridian: 175 - (-170) is 345, which is 15 degrees westwards and
    // gives 270, and the reverse gives 90.
    const struct {
        float site;
        float satellite;
        float azimuth;
    } rows[] = {
        {0, 0, 90}, {10, 10, 90}, {10, 30, 90}, {10, -10, 270}, {-170, 175, 270}, {175, -170, 90},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "site 0, " << row.site << ", satellite " << row.satellite);
        EXPECT_EQ(SatCalcul::getAzimuth(0.0, row.site, row.satellite), row.azimuth);
        // Straight overhead has no horizontal direction, so the 90 there is a convention of
        // getAzimuth and the ellipsoid model is not asked.
        if (row.site != row.satellite) {
            LocationFix site;
            // Only the longitude is set: the comparison relies on a default LocationFix lying at
            // latitude 0.
            site.longitude = row.site;
            EXPECT_NEAR(SatCalcul::getLookAngle(site, row.satellite)[0], row.azimuth, 0.01f);
        }
    }
}

TEST(SatCalcul_Azimuth, NudgeOnlyWhenTheFloatDifferenceIsExactlyAQuarterTurn) {
    // 90 - 0 converts to exactly 1.5707964 and is nudged off due east; -89 - (-179) converts to
    // a neighbouring float, is not nudged, and its huge tangent gives due east.
    EXPECT_EQ(formatDegrees(SatCalcul::getAzimuth(45.0, 0.0, 90.0)), "90.41°");
    // Both calls span 90 degrees at the same latitude, so only the rounding of the radians
    // separates them. Subtracting in degrees before converting would give 90 for both and nudge
    // this one too.
    EXPECT_EQ(formatDegrees(SatCalcul::getAzimuth(45.0, -179.0, -89.0)), "90.00°");
}

TEST(SatCalcul_Azimuth, CrossingTheMeridianMatchesTheUncrossedDifference) {
    // 170 E to 177 W is 13 degrees eastwards, like 0 to 13 E.
    EXPECT_EQ(formatDegrees(SatCalcul::getAzimuth(40.0, 170.0, -177.0)),
              formatDegrees(SatCalcul::getAzimuth(40.0, 0.0, 13.0)));
    // 170 W to 177 E is 13 degrees westwards: 177 - (-170) = 347, and 347 - 360 = -13.
    EXPECT_EQ(formatDegrees(SatCalcul::getAzimuth(40.0, -170.0, 177.0)),
              formatDegrees(SatCalcul::getAzimuth(40.0, 0.0, -13.0)));
}

TEST(SatCalcul_Angles, StayInTheirRangesOverTheGlobe) {
    // Latitudes stop 5 degrees short of the poles. The satellite step of 7 does not divide the
    // site step of 15, which spreads the differences, yet the two longitudes still coincide at
    // -180, -75, 30 and 135. The ASSERT forms end the sweep at the first failure instead of
    // reporting thousands.
    for (int lat = -85; lat <= 85; lat += 5) {
        for (int lon = -180; lon <= 180; lon += 15) {
            for (int sat = -180; sat <= 180; sat += 7) {
                SCOPED_TRACE(testing::Message()
                             << "site " << lat << ", " << lon << ", satellite " << sat);
                const float azimuth = SatCalcul::getAzimuth(lat, lon, sat);
                const float elevation = SatCalcul::getElevation(lat, lon, sat);
                const float skew = SatCalcul::getSkew(lat, lon, sat);
                // A bearing a hair west of north wraps to 2 pi in float and reads 360.
                ASSERT_GE(azimuth, 0.0f);
                ASSERT_LE(azimuth, 360.0f);
                ASSERT_GE(elevation, -90.0f);
                ASSERT_LE(elevation, 90.0f);
                // NaN would fail both range checks below. Away from the equator equal longitudes
                // give a skew of 0, so those sites are still checked.
                if (lat == 0 && lon == sat) {
                    continue; // the skew right below the satellite is 0 / 0
                }
                ASSERT_GE(skew, -90.0f);
                ASSERT_LE(skew, 90.0f);
            }
        }
    }
}

TEST(SatCalcul_Elevation, StraightUpFromTheEquatorBelowTheSatellite) {
    EXPECT_EQ(SatCalcul::getElevation(0.0, 10.0, 10.0), 90.0f);
}

TEST(SatCalcul_Elevation, NegativeBeyondTheHorizon) {
    // With 90 degrees of longitude between them, site and satellite are a quarter turn apart at
    // any latitude. For a geostationary orbit the elevation is then -atan(6378 / 42164), about
    // -8.60 degrees.
    EXPECT_LT(SatCalcul::getElevation(45.0, 0.0, 90.0), 0.0f);
    EXPECT_LT(SatCalcul::getElevation(parisLatitude, parisLongitude, -120.0), 0.0f);
    EXPECT_GT(SatCalcul::getElevation(parisLatitude, parisLongitude, 19.2), 0.0f);
}

TEST(SatCalcul_Skew, EquatorGivesNotANumberBelowAndQuarterTurnsElsewhere) {
    // NaN equals nothing, itself included, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(SatCalcul::getSkew(0.0, 10.0, 10.0)));
    // Site minus satellite: a satellite to the east turns the head negative.
    EXPECT_EQ(SatCalcul::getSkew(0.0, 10.0, 30.0), -90.0f);
    // 30 - 10 is positive and 10 - 30 negative; on the equator only that sign survives, not the
    // size of the difference.
    EXPECT_EQ(SatCalcul::getSkew(0.0, 30.0, 10.0), 90.0f);
}

struct LookAngleRow {
    float latitude;
    float longitude;
    float satellite;
    const char* azimuth;
    const char* elevation;
};

TEST(SatCalcul_LookAngle, EllipsoidModelNearTheSphericalAngles) {
    // These texts differ from the spherical ones on purpose: for the default site 158.01° and
    // 31.65° against 158.02° and 31.61°. Copying a readout from one table to the other would break
    // the test.
    const LookAngleRow rows[] = {
        {48.858258f, 2.295202f, 19.2f, "158.01°", "31.65°"},
        {-33.87f, 151.21f, 156.0f, "8.56°", "50.32°"},
    };
    for (const LookAngleRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "site " << row.latitude << ", " << row.longitude
                                        << ", satellite " << row.satellite);
        LocationFix site;
        site.latitude = row.latitude;
        site.longitude = row.longitude;
        const auto angles = SatCalcul::getLookAngle(site, row.satellite);
        EXPECT_EQ(formatDegrees(angles[0]), row.azimuth);
        EXPECT_EQ(formatDegrees(angles[1]), row.elevation);
    }
}

TEST(SatCalcul_LookAngle, AltitudeLowersTheElevationSlightly) {
    // The offset's up component shrinks by the altitude while its horizontal part stays.
    LocationFix site;
    site.latitude = 48.858258f;
    site.longitude = 2.295202f;
    const float ground = SatCalcul::getLookAngle(site, 19.2f)[1];
    site.altitude = 8000.0f;
    const float high = SatCalcul::getLookAngle(site, 19.2f)[1];
    EXPECT_LT(high, ground);
    // Taken as metres, 8000 is little against some 38,600 km to the satellite: 8 * cos 31.65° /
    // 38600 is about 0.00018 rad, or 0.01 degree. An altitude read as kilometres would break this
    // bound.
    EXPECT_GT(high, ground - 0.05f);
}

TEST(SatCalcul_MagneticDeclination, IsAlwaysZero) {
    LocationFix site;
    site.latitude = 48.858258f;
    site.longitude = 2.295202f;
    site.altitude = 35.0f;
    // A filled fix and a default one both give zero, so adding the declination to an azimuth
    // leaves it unchanged.
    EXPECT_EQ(SatCalcul::getMagneticDeclination(site), 0.0f);
    EXPECT_EQ(SatCalcul::getMagneticDeclination(LocationFix{}), 0.0f);
}

} // namespace
} // namespace dovrel
