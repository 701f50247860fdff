#include "backends/web/BrowserAttitude.hpp"

#include "backends/phone/WrapDegrees.hpp"
#include "geometry/MagneticModel.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// A phone pose as the browser's absolute event gives it (alpha from magnetic north), the
// heading iOS's compass reports for it, and the pose the application must receive, in
// magnetic terms: its yaw is turned to true north by the declination.
struct PoseRow {
    const char* name;
    float alpha, beta, gamma;
    float compassHeading; // degrees from magnetic north
    PhonePose magnetic;   // yaw from magnetic north
};

std::ostream& operator<<(std::ostream& out, const PoseRow& r) {
    return out << r.name << " (alpha " << r.alpha << ", beta " << r.beta << ", gamma " << r.gamma
               << ")";
}

const std::vector<PoseRow> poses = {
    {"lying screen up, its top to magnetic 30", 330.0f, 0.0f, 0.0f, 30.0f, {30.0f, -90.0f, 0.0f}},
    {"held up at the sky, magnetic 200 at 35 above",
     160.0f,
     125.0f,
     0.0f,
     200.0f,
     {200.0f, 35.0f, 0.0f}},
    {"held up at the sky, magnetic 10 at 60 above",
     350.0f,
     150.0f,
     0.0f,
     10.0f,
     {10.0f, 60.0f, 0.0f}},
    {"upright, looking down at the roof, magnetic 120",
     240.0f,
     60.0f,
     0.0f,
     120.0f,
     {120.0f, -30.0f, 0.0f}},
    {"landscape, turned anticlockwise, looking magnetic 50",
     40.0f,
     0.0f,
     -90.0f,
     50.0f,
     {50.0f, 0.0f, -90.0f}},
    {"landscape, turned clockwise, looking magnetic 300",
     330.0f,
     0.0f,
     90.0f,
     300.0f,
     {300.0f, 0.0f, 90.0f}},
};

struct Place {
    const char* name;
    double latitude, longitude;
};

// Large declinations of opposite hemispheres.
const std::vector<Place> places = {{"Cape Town", -33.9249, 18.4241},
                                   {"Reykjavik", 64.1466, -21.9426}};

float declinationAt(const Place& place) {
    return static_cast<float>(
        MagneticModel::evaluate(place.latitude, place.longitude, 0.0, 2027.0).declination);
}

// The two poses look the same way with the same up (compared through the back camera's
// direction and top, which stay defined where yaw and roll are not, as lying flat).
void expectSamePose(const PhonePose& got, const PhonePose& want) {
    const Quat g = got.cameraRotation();
    const Quat w = want.cameraRotation();
    for (const Vec3 axis : {Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 1.0f, 0.0f}}) {
        const Vec3 a = g * axis;
        const Vec3 b = w * axis;
        EXPECT_NEAR(a.x, b.x, 1e-3f) << "axis (" << axis.x << axis.y << axis.z << ")";
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
}

PhonePose trueOf(const PhonePose& magnetic, float declination) {
    return PhonePose(magnetic.yaw() + declination, magnetic.pitch(), magnetic.roll());
}

float angleDifference(float a, float b) {
    return wrapDegrees(a - b + 180.0f) - 180.0f;
}

TEST(BrowserAttitude, DeclinationsOfThePlacesAreLarge) {
    EXPECT_LT(declinationAt(places[0]), -20.0f);
    EXPECT_LT(declinationAt(places[1]), -8.0f);
}

TEST(BrowserAttitude, AnAbsoluteEventGivesThePoseAgainstTrueNorth) {
    for (const Place& place : places) {
        const float declination = declinationAt(place);
        for (const PoseRow& row : poses) {
            SCOPED_TRACE(std::string(place.name) + ", " + row.name);
            BrowserAttitude attitude;
            attitude.take({row.alpha, row.beta, row.gamma, true, {}}, declination);
            ASSERT_TRUE(attitude.pose());
            EXPECT_TRUE(attitude.northKnown());
            expectSamePose(*attitude.pose(), trueOf(row.magnetic, declination));
            EXPECT_NEAR(angleDifference(*attitude.magneticHeading(), row.compassHeading), 0.0f,
                        0.05f);
        }
    }
}

// iOS's orientation starts wherever the phone was: its alpha is off by any angle, which the
// compass heading of the same event anchors.
TEST(BrowserAttitude, ARelativeEventIsAnchoredByItsCompassHeading) {
    for (const Place& place : places) {
        const float declination = declinationAt(place);
        for (const float start : {0.0f, 77.0f, 250.0f}) {
            for (const PoseRow& row : poses) {
                SCOPED_TRACE(std::string(place.name) + ", alpha off by " + std::to_string(start) +
                             ", " + row.name);
                BrowserAttitude attitude;
                attitude.take({wrapDegrees(row.alpha + start), row.beta, row.gamma, false,
                               row.compassHeading},
                              declination);
                ASSERT_TRUE(attitude.pose());
                EXPECT_TRUE(attitude.northKnown());
                expectSamePose(*attitude.pose(), trueOf(row.magnetic, declination));
            }
        }
    }
}

// Once anchored, the gyroscope carries the pose on events without a heading (iOS sends none
// while its compass calibrates), from lying flat to held up at the sky.
TEST(BrowserAttitude, TheAnchorHoldsOnEventsWithoutAHeading) {
    const float declination = declinationAt(places[0]);
    const float start = 140.0f;
    BrowserAttitude attitude;
    const PoseRow& flat = poses[0];
    attitude.take({flat.alpha + start, flat.beta, flat.gamma, false, flat.compassHeading},
                  declination);
    for (const PoseRow& row : poses) {
        SCOPED_TRACE(row);
        attitude.take({wrapDegrees(row.alpha + start), row.beta, row.gamma, false, {}},
                      declination);
        EXPECT_TRUE(attitude.northKnown());
        expectSamePose(*attitude.pose(), trueOf(row.magnetic, declination));
    }
}

TEST(BrowserAttitude, WithoutAnyHeadingNorthIsNotKnown) {
    BrowserAttitude attitude;
    EXPECT_FALSE(attitude.pose());
    const PoseRow& row = poses[1];
    attitude.take({row.alpha, row.beta, row.gamma, false, {}}, -25.0f);
    ASSERT_TRUE(attitude.pose());
    EXPECT_FALSE(attitude.northKnown());
    EXPECT_FALSE(attitude.magneticHeading());
    expectSamePose(*attitude.pose(), row.magnetic); // the browser's own start as north
}

// A compass heading that moves (noise, a relative frame that drifts) moves the anchor part of
// the way each event, and the anchor does not wrap the wrong way across north.
TEST(BrowserAttitude, TheAnchorFollowsTheCompassAcrossNorth) {
    const PoseRow& row = poses[1];
    BrowserAttitude attitude;
    attitude.take({row.alpha, row.beta, row.gamma, false, 359.0f}, 0.0f);
    float previous = *attitude.magneticHeading();
    EXPECT_NEAR(angleDifference(previous, 359.0f), 0.0f, 0.05f);
    for (int i = 0; i < 40; ++i) {
        attitude.take({row.alpha, row.beta, row.gamma, false, 3.0f}, 0.0f);
        const float now = *attitude.magneticHeading();
        EXPECT_GE(angleDifference(now, previous), -1e-3f) << "event " << i;
        previous = now;
    }
    EXPECT_NEAR(angleDifference(previous, 3.0f), 0.0f, 0.05f);
}

} // namespace
} // namespace dovrel
