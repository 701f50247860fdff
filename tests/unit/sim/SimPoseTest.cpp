/*
 * Checks the geometry of the simulated phone's pose and the sensors that read it. poseGrid feeds
 * two sweeps that push an attitude through viewTransform and compare the result with the yaw,
 * pitch and roll it came from. Tables of hand-worked poses then pin the camera axes, the gravity
 * vector and the screen orientation, and cover straight up and down, which the grid leaves out.
 * The last test covers what the gyroscope reports while it is off or absent.
 */
#include "backends/phone/WrapDegrees.hpp"
#include "backends/sim/SimPhone.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace dovrel {
namespace {

// Angles in degrees. Positive pitch raises the back camera, and positive roll turns the phone
// clockwise.
struct PoseRow {
    float yaw;
    float pitch;
    float roll;
};

// Lets SCOPED_TRACE print the failing pose. It stays in the same namespace as PoseRow so that
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const PoseRow& r) {
    return out << "pose(yaw " << r.yaw << ", pitch " << r.pitch << ", roll " << r.roll << ")";
}

// Signed difference a - b folded into [-180, 180).
float angleDifference(float a, float b) {
    // The half-turn shift moves the wrap away from zero, so angles on both sides of north compare
    // as close. For a = 359.9 and b = 0.1, 539.8 wraps to 179.8 and the result is -0.2, not 359.8.
    return wrapDegrees(a - b + 180.0f) - 180.0f;
}

// The sky view's transform of a gyroscope attitude: q = E(90, 0, 0) * A * E(0, 0, 90).
Quat viewTransform(Quat attitude) {
    return fromEuler(90.0f, 0.0f, 0.0f) * attitude * fromEuler(0.0f, 0.0f, 90.0f);
}

// Builds 6 * 7 * 6 = 252 poses. The yaws sit close to the wraps at 180 and 360, and roll 4 falls
// inside the 5 degree compass limit. Pitch stops at 80 either way because near 90 Euler angles no
// longer separate yaw from roll.
std::vector<PoseRow> poseGrid() {
    std::vector<PoseRow> rows;
    for (float yaw : {0.0f, 45.0f, 179.0f, 181.0f, 270.0f, 359.5f}) {
        for (float pitch : {-80.0f, -45.0f, -10.0f, 0.0f, 10.0f, 45.0f, 80.0f}) {
            for (float roll : {-120.0f, -30.0f, 0.0f, 4.0f, 30.0f, 150.0f}) {
                rows.push_back({yaw, pitch, roll});
            }
        }
    }
    return rows;
}

TEST(PhonePose, ViewTransformOfAttitudeGivesBackThePose) {
    for (const PoseRow& row : poseGrid()) {
        SCOPED_TRACE(row);
        const Vec3 pyr = toEuler(viewTransform(PhonePose(row.yaw, row.pitch, row.roll).attitude()));
        // Pitch changes sign: a positive turn about x lowers the view. The pose (45, 10, 30)
        // should come back as P -10 (or 350), Y 45, R 240.
        EXPECT_NEAR(angleDifference(pyr.x, -row.pitch), 0.0f, 0.05f) << "P " << pyr.x;
        EXPECT_NEAR(angleDifference(pyr.y, row.yaw), 0.0f, 0.05f) << "Y " << pyr.y;
        EXPECT_NEAR(angleDifference(pyr.z, 270.0f - row.roll), 0.0f, 0.05f) << "R " << pyr.z;
        // The compass correction needs |R - 270| < 5: it holds while the phone is not rolled.
        EXPECT_EQ(std::abs(angleDifference(pyr.z, 270.0f)) < 5.0f, std::abs(row.roll) < 5.0f);
    }
}

TEST(PhonePose, ViewRigLooksWhereTheBackCameraLooksWithALevelHorizon) {
    for (const PoseRow& row : poseGrid()) {
        SCOPED_TRACE(row);
        const PhonePose pose(row.yaw, row.pitch, row.roll);
        const Vec3 pyr = toEuler(viewTransform(pose.attitude()));
        // Rig E(P, Y, 270) holding the camera at local roll 90.
        const Quat view = fromEuler(pyr.x, pyr.y, 270.0f) * fromEuler(0.0f, 0.0f, 90.0f);
        const Vec3 forward = view * Vec3{0.0f, 0.0f, 1.0f};
        const Vec3 expected = pose.cameraRotation() * Vec3{0.0f, 0.0f, 1.0f};
        // Roll turns about the forward axis, so this direction must match even for rolled poses.
        EXPECT_LT(distance(forward, expected), 1e-3f);
        EXPECT_NEAR((view * Vec3{1.0f, 0.0f, 0.0f}).y, 0.0f, 1e-3f) << "horizon tilted";
    }
}

TEST(PhonePose, ViewTransformHoldsLookingStraightUpOrDown) {
    for (const PoseRow& row : std::vector<PoseRow>{{0, 90, 0}, {30, -90, 0}, {200, 90, 45}}) {
        SCOPED_TRACE(row);
        const PhonePose pose(row.yaw, row.pitch, row.roll);
        const Quat q = viewTransform(pose.attitude());
        // At pitch 90 or -90 yaw and roll turn about the same line, so many Euler triples describe
        // one rotation. Whole rotations are compared instead of toEuler's angles.
        EXPECT_LT(angleBetween(q, fromEuler(-row.pitch, row.yaw, 270.0f - row.roll)), 0.05f);
        EXPECT_LT(angleBetween(q * fromEuler(0.0f, 0.0f, 90.0f), pose.cameraRotation()), 0.05f);
    }
}

TEST(PhonePose, CameraAxesFollowYawPitchAndRoll) {
    struct Row {
        PoseRow pose;
        Vec3 forward; // world direction of the back camera
        Vec3 right;   // world direction of the screen's right edge
    };
    // Sine and cosine of 45 degrees. World axes here are x east, y up and z north.
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {1, 0, 0}, {0, 0, -1}},    // facing east, right hand to the south
        {{0, 45, 0}, {0, h, h}, {1, 0, 0}},     // looking up
        {{0, -90, 0}, {0, -1, 0}, {1, 0, 0}},   // flat, screen up
        {{0, 0, 90}, {0, 0, 1}, {0, -1, 0}},    // turned clockwise: right edge down
        {{180, 0, -90}, {0, 0, -1}, {0, 1, 0}}, // facing south, turned anticlockwise
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pose);
        const Quat q = PhonePose(row.pose.yaw, row.pose.pitch, row.pose.roll).cameraRotation();
        EXPECT_LT(distance(q * Vec3{0, 0, 1}, row.forward), 1e-5f);
        EXPECT_LT(distance(q * Vec3{1, 0, 0}, row.right), 1e-5f);
    }
}

// Yaw turns about the vertical and must leave gravity unchanged, hence the arbitrary yaws in the
// table. In these rows the largest component of gravity decides the orientation: pitch -30 gives y
// -0.87 against z -0.5, so Portrait, and pitch -60 swaps the two, so FaceUp.
TEST(PhonePose, GravityAndOrientationFollowThePose) {
    struct Row {
        PoseRow pose;
        Vec3 gravity;
        Orientation orientation;
    };
    const float c30 = std::cos(toRadians(30.0f));
    const Row rows[] = {
        {{0, 0, 0}, {0, -1, 0}, Orientation::Portrait},
        {{123, 0, 0}, {0, -1, 0}, Orientation::Portrait},
        {{0, -90, 0}, {0, 0, -1}, Orientation::FaceUp},
        {{77, 90, 0}, {0, 0, 1}, Orientation::FaceDown},
        {{0, 0, 90}, {1, 0, 0}, Orientation::LandscapeRight},
        {{0, 0, -90}, {-1, 0, 0}, Orientation::LandscapeLeft},
        {{0, 0, 180}, {0, 1, 0}, Orientation::PortraitUpsideDown},
        {{200, -30, 0}, {0, -c30, -0.5f}, Orientation::Portrait},
        {{200, -60, 0}, {0, -0.5f, -c30}, Orientation::FaceUp},
        {{10, 20, 0},
         {0, -std::cos(toRadians(20.0f)), std::sin(toRadians(20.0f))},
         Orientation::Portrait},
        {{0, 0, 30}, {0.5f, -c30, 0}, Orientation::Portrait},
        {{0, 0, 60}, {c30, -0.5f, 0}, Orientation::LandscapeRight},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pose);
        SimPhone phone;
        phone.setPose(row.pose.yaw, row.pose.pitch, row.pose.roll);
        // A gyroscope that is off reports zero gravity, so it has to be enabled before the read.
        phone.gyroscope().setEnabled(true);
        const Vec3 g = phone.gyroscope().gravity();
        EXPECT_LT(distance(g, row.gravity), 1e-5f)
            << "gravity (" << g.x << ", " << g.y << ", " << g.z << ")";
        EXPECT_NEAR(length(g), 1.0f, 1e-5f);
        EXPECT_EQ(phone.accelerometer().acceleration(), g);
        EXPECT_EQ(phone.deviceOrientation().orientation(), row.orientation);
    }
}

TEST(PhonePose, ZeroGravityHasNoOrientation) {
    EXPECT_EQ(orientationFromGravity({}), Orientation::Unknown);
}

TEST(SimGyroscope, AbsentOrOffGivesNoMotion) {
    SimPhone phone;
    phone.setPose(30.0f, 20.0f, 10.0f);
    SimGyroscope& gyro = phone.gyroscope();
    EXPECT_TRUE(gyro.present());
    EXPECT_FALSE(gyro.enabled());
    EXPECT_EQ(gyro.attitude(), Quat::identity());
    EXPECT_EQ(gyro.gravity(), Vec3{});

    gyro.setEnabled(true);
    EXPECT_EQ(gyro.attitude(), phone.pose().attitude());

    // Removing the sensor also switches it off, and enabling it while absent must have no effect.
    gyro.setPresent(false);
    EXPECT_FALSE(gyro.enabled());
    gyro.setEnabled(true);
    EXPECT_FALSE(gyro.enabled());
    EXPECT_EQ(gyro.attitude(), Quat::identity());
    EXPECT_EQ(gyro.gravity(), Vec3{});
    // The accelerometer does not depend on the gyroscope.
    EXPECT_EQ(phone.accelerometer().acceleration(), phone.pose().gravity());
}

} // namespace
} // namespace dovrel
