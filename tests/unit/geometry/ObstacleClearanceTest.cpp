/*
 * Checks the height that the line of sight reaches at a given distance from the dish, first
 * against hand-computed tangents, then at elevations that have no finite height.
 */
#include "geometry/ObstacleClearance.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace dovrel {
namespace {

constexpr double sqrt3 = 1.7320508075688772;
constexpr double radian = std::numbers::pi / 180.0;

// Against values worked out by hand: tan 45° = 1, tan 30° = 1/√3, tan 60° = √3; near the
// horizon tan e ≈ e in radians, near the zenith tan(90° − e) ≈ 1 / e.
TEST(ObstacleClearance, RiseOfTheLineOfSightAtADistance) {
    const struct {
        const char* why;
        double elevation;
        double distance;
        double height;
        // Absolute. The two approximated rows need more than 1e-12: at 0.01° the value 50 * e
        // falls short of 50 * tan e by about 9e-11, and at 89.99° the value 5 / e exceeds the true
        // height by about 3e-4.
        double tolerance;
    } rows[] = {
        {"45°: as high as it is far", 45.0, 10.0, 10.0, 1e-12},
        {"30°", 30.0, 10.0, 10.0 / sqrt3, 1e-12},
        {"60°", 60.0, 20.0, 20.0 * sqrt3, 1e-12},
        {"30° at 50", 30.0, 50.0, 50.0 / sqrt3, 1e-12},
        {"at the dish itself", 31.61, 0.0, 0.0, 0.0},
        {"just above the horizon", 0.01, 50.0, 50.0 * 0.01 * radian, 1e-9},
        {"just below the zenith", 89.99, 5.0, 5.0 / (0.01 * radian), 1e-3},
        {"one degree below the zenith", 89.0, 50.0, 2864.498081537957, 1e-9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        const auto height = ObstacleClearance::height(r.elevation, r.distance);
        ASSERT_TRUE(height.has_value());
        EXPECT_NEAR(*height, r.height, r.tolerance);
    }
}

TEST(ObstacleClearance, NoLineOfSightBelowTheHorizonAndAVerticalOneAtTheZenith) {
    // NaN compares false with everything, so a test written as elevation <= 0 would let it
    // through.
    for (const double elevation : {0.0, -0.01, -30.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(elevation);
        EXPECT_FALSE(ObstacleClearance::height(elevation, 10.0).has_value());
    }
    // The result holds infinity here rather than being empty. At 90.5 a plain tangent would turn
    // negative.
    for (const double elevation : {90.0, 90.5}) {
        SCOPED_TRACE(elevation);
        const auto height = ObstacleClearance::height(elevation, 10.0);
        ASSERT_TRUE(height.has_value());
        EXPECT_TRUE(std::isinf(*height));
    }
}

} // namespace
} // namespace dovrel
