/*
 * Pins down the numbers MapsCalcul produces when it converts between degrees and map units and
 * moves a coordinate by screen pixels. Most expectations are exact, so a change of precision,
 * rounding mode or order of operations shows up as a failure. The projection tests come first,
 * since the pixel moves go through the same units.
 */
#include "geometry/MapsCalcul.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace dovrel {
namespace {

TEST(MapsCalcul_Constants, SingleHalfWidthAndRadius) {
    EXPECT_EQ(MapsCalcul::GOOGLEOFFSET, 420000000.0f);
    // Divided in single precision; the double quotient would be 133690152.8...
    EXPECT_EQ(MapsCalcul::GOOGLEOFFSET_RADIUS, 133690152.0f);
    EXPECT_EQ(MapsCalcul::MATHPI_180, 0.017453292f);
}

// Longitude 0 is at x = 0 and 180° at 420000000, so a degree is 2333333.33 units. The equator is
// at y = 420000000 and y shrinks northwards. LonToX keeps its fraction, whereas LatToY gives whole
// units.
TEST(MapsCalcul_Projection, MatchesTheReferencePoints) {
    EXPECT_EQ(MapsCalcul::LatToY(48.858258), 288977980.0);
    EXPECT_EQ(MapsCalcul::LatToY(0.0), 420000000.0);
    EXPECT_EQ(MapsCalcul::LonToX(2.295202), 5355471.333333334);
    EXPECT_EQ(MapsCalcul::LonToX(0.0), 0.0);
    EXPECT_EQ(MapsCalcul::XToLon(420000000.0), 180.0);
    EXPECT_EQ(MapsCalcul::YToLat(420000000.0), 0.0);
}

TEST(MapsCalcul_Projection, LatitudeSitsOnWholeUnitsAndRoundTrips) {
    // The odd step keeps the samples off round latitudes.
    for (double lat = -85.0; lat <= 85.0; lat += 0.731) {
        SCOPED_TRACE(testing::Message() << "lat = " << lat);
        const double y = MapsCalcul::LatToY(lat);
        EXPECT_EQ(y, std::floor(y));
        // One unit is under 1e-6 degrees at zoom 21.
        EXPECT_NEAR(MapsCalcul::YToLat(y), lat, 1e-6);
    }
}

struct HalfRow {
    double y;
    double nearest;
};

// YToLat rounds y to a whole unit before converting it. Ties go to the even number, so 2.5 becomes
// 2 and 3.5 becomes 4; the last two rows show that other fractions go to the nearest unit.
TEST(MapsCalcul_YToLat, ExactHalfUnitsGoToTheEvenNeighbour) {
    const HalfRow rows[] = {
        {420000000.5, 420000000.0},
        {419999999.5, 420000000.0},
        {420000001.5, 420000002.0},
        {420000002.5, 420000002.0},
        {2.5, 2.0},
        {3.5, 4.0},
        {-2.5, -2.0},
        {-3.5, -4.0},
        {288977980.4, 288977980.0},
        {288977980.6, 288977981.0},
    };
    for (const HalfRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "y = " << std::fixed << row.y);
        EXPECT_EQ(MapsCalcul::YToLat(row.y), MapsCalcul::YToLat(row.nearest));
    }
}

struct AdjustRow {
    double coordinate;
    // In pixels; positive moves south for a latitude and east for a longitude.
    int delta;
    int zoom;
    double expected;
    const char* guards;
};

// A pixel is 2^(21 - zoom) units. At zoom 5 that is 65536, so 100 pixels add 6553600 to y =
// 288977980 and the latitude falls to 46.976158; at zoom 18 a pixel is only 8 units.
TEST(MapsCalcul_AdjustLat, MovesByWholePixelsAndRoundsToSixDecimals) {
    const AdjustRow rows[] = {
        {48.858258, 100, 5, 46.976158, "south at zoom 5"},
        {48.858258, -100, 5, 50.67216, "north at zoom 5"},
        {48.858258, 100, 18, 48.858032, "south at zoom 18"},
        {48.858258, 0, 5, 48.858258, "zero delta round trip"},
        {0.0, 0, 12, 0.0, "equator"},
        {-33.87, 0, 21, -33.87, "southern round trip"},
    };
    for (const AdjustRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "adjustLatByPixels(" << row.coordinate << ", "
                                        << row.delta << ", " << row.zoom << ") " << row.guards);
        EXPECT_EQ(MapsCalcul::adjustLatByPixels(row.coordinate, row.delta, row.zoom), row.expected);
    }
}

// At zoom 5, 100 pixels are 6553600 / 2333333.33 = 2.808686 degrees. From 179.99 this reaches
// 182.798686, and taking off 360 gives -177.201314. The wrap is applied a single time and only
// beyond 180, so large moves can end outside the usual range: 600 becomes 240.
TEST(MapsCalcul_AdjustLon, MovesByWholePixelsWrapsOnceAndRoundsToSixDecimals) {
    const AdjustRow rows[] = {
        {2.295202, 100, 5, 5.103888, "east at zoom 5"},
        {2.295202, -100, 5, -0.513484, "west at zoom 5"},
        {179.99, 100, 5, -177.201314, "across the meridian eastwards"},
        {-179.99, -100, 5, 177.201314, "across the meridian westwards"},
        {180.0, 0, 5, 180.0, "180 itself is not wrapped"},
        {-180.0, 0, 5, -180.0, "-180 itself is not wrapped"},
        {2.2952024, 0, 5, 2.295202, "zero delta rounds to six decimals"},
        {0.0, 7000000, 21, 3.0, "zoom 21: one pixel is one unit"},
        {0.0, 1400000000, 21, 240.0, "600 wraps once only"},
        {0.0, -1400000000, 21, -240.0, "-600 wraps once only"},
        {0.0000015, 0, 21, 0.000001, "tie towards zero, not half-even 0.000002"},
        {-0.0000035, 0, 21, -0.000003, "negative tie towards zero, not -0.000004"},
        {0.0000016, 0, 21, 0.000002, "above the tie"},
        {-0.0000036, 0, 21, -0.000004, "below the negative tie"},
    };
    for (const AdjustRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "adjustLonByPixels(" << row.coordinate << ", "
                                        << row.delta << ", " << row.zoom << ") " << row.guards);
        EXPECT_EQ(MapsCalcul::adjustLonByPixels(row.coordinate, row.delta, row.zoom), row.expected);
    }
}

// One pixel at zoom 5 equals 2^16 = 65536 pixels at zoom 21, and one at zoom 20 equals two.
TEST(MapsCalcul_AdjustLon, PixelSizeDoublesPerZoomLevelDown) {
    EXPECT_EQ(MapsCalcul::adjustLonByPixels(0.0, 1, 5),
              MapsCalcul::adjustLonByPixels(0.0, 65536, 21));
    EXPECT_EQ(MapsCalcul::adjustLonByPixels(0.0, 3, 20), MapsCalcul::adjustLonByPixels(0.0, 6, 21));
}

// Only the low five bits of 21 - zoom count. For the smallest zoom tried, the difference is 2^31,
// one more than an int holds, and its low five bits are zero as well.
TEST(MapsCalcul_AdjustLon, ShiftCountIsTakenModulo32) {
    // 21 - 53 = -32 and 21 - (-11) = 32 both shift by 0 bits, like zoom 21.
    const double oneUnit = MapsCalcul::adjustLonByPixels(1.0, 1000, 21);
    EXPECT_EQ(MapsCalcul::adjustLonByPixels(1.0, 1000, 53), oneUnit);
    EXPECT_EQ(MapsCalcul::adjustLonByPixels(1.0, 1000, -11), oneUnit);
    // The extreme zoom levels wrap the same way instead of overflowing.
    EXPECT_EQ(MapsCalcul::adjustLonByPixels(1.0, 1000, std::numeric_limits<int>::min() + 21),
              oneUnit);
    // 21 - 37 = -16 shifts by 16 bits, like zoom 5.
    EXPECT_EQ(MapsCalcul::adjustLatByPixels(10.0, 7, 37),
              MapsCalcul::adjustLatByPixels(10.0, 7, 5));
}

TEST(MapsCalcul_AdjustLon, ZeroResultCarriesNoSign) {
    // A tiny positive longitude rounds to zero through ceil(-0.4), which is -0.
    const double lon = MapsCalcul::adjustLonByPixels(0.0, 1, 21);
    EXPECT_EQ(lon, 0.0);
    // The comparison above holds for -0.0 too, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(lon));
}

} // namespace
} // namespace dovrel
