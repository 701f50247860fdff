// The sky chart's projection: north at the top, east at the right, the zenith at the centre and
// the horizon on the unit circle; and the geostationary arc it draws for a site.
#include "skyview/SkyChartProjection.hpp"

#include "geometry/SatCalcul.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

constexpr float tolerance = 1e-5f;

struct ProjectionRow {
    const char* where;
    float azimuth;
    float elevation;
    Vec2 point;
};

TEST(SkyChartProjection, NorthUpEastRightZenithCentreHorizonOnTheUnitCircle) {
    const float half = std::sqrt(0.5f) * 0.5f; // 45 degrees up, half way out along a diagonal
    const std::vector<ProjectionRow> rows{
        {"zenith", 0.0f, 90.0f, {0.0f, 0.0f}},
        {"zenith whatever the azimuth", 237.0f, 90.0f, {0.0f, 0.0f}},
        {"north on the horizon", 0.0f, 0.0f, {0.0f, 1.0f}},
        {"east on the horizon", 90.0f, 0.0f, {1.0f, 0.0f}},
        {"south on the horizon", 180.0f, 0.0f, {0.0f, -1.0f}},
        {"west on the horizon", 270.0f, 0.0f, {-1.0f, 0.0f}},
        {"north-east half way up", 45.0f, 45.0f, {half, half}},
        {"south at 30 degrees", 180.0f, 30.0f, {0.0f, -2.0f / 3.0f}},
        {"west at 60 degrees", 270.0f, 60.0f, {-1.0f / 3.0f, 0.0f}},
        {"360 is north", 360.0f, 0.0f, {0.0f, 1.0f}},
        {"below the horizon lies outside", 90.0f, -9.0f, {1.1f, 0.0f}},
    };
    for (const ProjectionRow& r : rows) {
        const Vec2 p = SkyChartProjection::toChart(r.azimuth, r.elevation);
        EXPECT_NEAR(p.x, r.point.x, tolerance) << r.where;
        EXPECT_NEAR(p.y, r.point.y, tolerance) << r.where;
    }
}

float radius(Vec2 p) {
    return std::hypot(p.x, p.y);
}

// The distance from a point to the polyline.
float gap(const std::vector<Vec2>& line, Vec2 at) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 d = line[i + 1] - line[i];
        const float t = std::clamp(((at.x - line[i].x) * d.x + (at.y - line[i].y) * d.y) /
                                       (d.x * d.x + d.y * d.y),
                                   0.0f, 1.0f);
        best = std::min(best, distance(line[i] + d * t, at));
    }
    return best;
}

struct ArcRow {
    const char* where;
    double latitude;
    double longitude;
    bool south; // the arc stands in the southern sky
};

TEST(SkyChartProjection, GeostationaryArcFromHorizonToHorizonThroughTheSatellites) {
    const std::vector<ArcRow> rows{
        {"Paris", 48.858258, 2.295202, true},
        {"Sydney", -33.87, 151.21, false},
        {"near the 180th meridian", 40.0, 170.0, true},
        {"Reykjavik", 64.15, -21.94, true},
    };
    for (const ArcRow& r : rows) {
        SCOPED_TRACE(r.where);
        const std::vector<Vec2> arc = SkyChartProjection::geostationaryArc(r.latitude, r.longitude);
        ASSERT_GT(arc.size(), 100u);
        // Its ends on the horizon, west then east.
        EXPECT_NEAR(radius(arc.front()), 1.0f, 1e-3f);
        EXPECT_NEAR(radius(arc.back()), 1.0f, 1e-3f);
        EXPECT_LT(arc.front().x, -0.5f);
        EXPECT_GT(arc.back().x, 0.5f);
        for (std::size_t i = 0; i < arc.size(); ++i) {
            EXPECT_LE(radius(arc[i]), 1.0f + 1e-4f) << i;
            EXPECT_EQ(arc[i].y < 0.0f, r.south) << i;
            if (i > 0) {
                EXPECT_GE(arc[i].x, arc[i - 1].x) << "west to east, " << i;
            }
        }
        // Every satellite above the horizon lies on it, between the samples too.
        for (double offset = -80.0; offset <= 80.0; offset += 7.3) {
            const double satellite = std::remainder(r.longitude + offset, 360.0);
            const float el = SatCalcul::getElevation(r.latitude, r.longitude, satellite);
            if (el <= 0.0f) {
                continue;
            }
            const Vec2 at = SkyChartProjection::toChart(
                SatCalcul::getAzimuth(r.latitude, r.longitude, satellite), el);
            EXPECT_LT(gap(arc, at), 2e-3f) << "satellite at " << satellite;
        }
    }
}

TEST(SkyChartProjection, NoArcWhereItNeverRises) {
    EXPECT_TRUE(SkyChartProjection::geostationaryArc(85.0, 0.0).empty());
    EXPECT_TRUE(SkyChartProjection::geostationaryArc(-89.0, 120.0).empty());
    EXPECT_FALSE(SkyChartProjection::geostationaryArc(80.0, 0.0).empty());
}

} // namespace
} // namespace dovrel
