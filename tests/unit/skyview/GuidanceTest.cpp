// The direction needle's arithmetic: azimuth offsets, view elevation, the guidance states and
// the needle's angle.
#include "skyview/RASatDirectionScript.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

using Guidance = RASatDirectionScript::Guidance;

struct OffsetRow {
    float azimut;
    float yaw;
    float dAz;
};

TEST(Guidance, AzimuthOffsetTakesTheShorterWayRound) {
    const std::vector<OffsetRow> rows{
        {200.0f, 10.0f, -170.0f}, // 190: the satellite lies to the left
        {10.0f, 200.0f, 170.0f},  // -190
        {158.0f, 150.0f, 8.0f},   {150.0f, 158.0f, -8.0f}, {5.0f, 355.0f, 10.0f},
        {355.0f, 5.0f, -10.0f},   {180.0f, 0.0f, 180.0f}, // exactly 180 stays
    };
    for (const OffsetRow& r : rows) {
        EXPECT_FLOAT_EQ(RASatDirectionScript::azimuthOffset(r.azimut, r.yaw), r.dAz)
            << r.azimut << " - " << r.yaw;
    }
}

TEST(Guidance, ViewElevationIsUpPositive) {
    EXPECT_FLOAT_EQ(RASatDirectionScript::viewElevation(329.0f), 31.0f);
    EXPECT_FLOAT_EQ(RASatDirectionScript::viewElevation(10.0f), -10.0f);
    EXPECT_FLOAT_EQ(RASatDirectionScript::viewElevation(0.0f), 0.0f);
    // Straight up is 90: the rule "360 - P above 270" alone would give -270 and a needle
    // pointing up, away from every satellite.
    EXPECT_FLOAT_EQ(RASatDirectionScript::viewElevation(270.0f), 90.0f);
    EXPECT_FLOAT_EQ(RASatDirectionScript::viewElevation(90.0f), -90.0f);
}

struct StateRow {
    float dAz;
    float dEl;
    Guidance state;
};

TEST(Guidance, StatesHaveStrictBounds) {
    const std::vector<StateRow> rows{
        {0.0f, 0.0f, Guidance::Aligned}, {4.99f, -4.99f, Guidance::Aligned},
        {0.0f, 5.0f, Guidance::Near},    {5.0f, 0.0f, Guidance::Near},
        {-5.0f, 0.0f, Guidance::Near},   {14.99f, 14.99f, Guidance::Near},
        {0.0f, 15.0f, Guidance::Far},    {15.0f, 0.0f, Guidance::Far},
        {0.0f, -15.0f, Guidance::Far},   {3.0f, 20.0f, Guidance::Far},
        {-170.0f, 0.0f, Guidance::Far},
    };
    for (const StateRow& r : rows) {
        EXPECT_EQ(RASatDirectionScript::guidance(r.dAz, r.dEl), r.state)
            << "dAz " << r.dAz << " dEl " << r.dEl;
    }
}

struct NeedleRow {
    float dAz;
    float dEl;
    float angle;
};

TEST(Guidance, NeedlePointsTowardsTheSatellite) {
    const std::vector<NeedleRow> rows{
        {0.0f, 10.0f, 0.0f},                                 // above: up
        {10.0f, 0.0f, 89.94271f},                            // level, to the right: atan(10 / 0.01)
        {-10.0f, 0.0f, -89.94271f}, {0.0f, -10.0f, -180.0f}, // below: down
        {10.0f, -10.0f, 135.0f},                             // below right
        {-10.0f, -10.0f, -135.0f},                           // below left
        {10.0f, 10.0f, 45.0f},      {-10.0f, 10.0f, -45.0f},
    };
    for (const NeedleRow& r : rows) {
        EXPECT_NEAR(RASatDirectionScript::needleAngle(r.dAz, r.dEl), r.angle, 1e-3f)
            << "dAz " << r.dAz << " dEl " << r.dEl;
    }
}

} // namespace
} // namespace dovrel
