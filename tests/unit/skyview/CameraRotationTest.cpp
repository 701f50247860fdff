// The sky view's camera arithmetic: the E() rotations, the device rotation from the simulated
// gyroscope's attitude, the conditions of the compass correction and its running mean.
#include "backends/phone/PhonePose.hpp"
#include "skyview/CInputManager.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

constexpr float s = 0.70710678f;

// Angle difference folded into [-180, 180).
float angleGap(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

TEST(CameraRotation, QuarterTurnsHaveTheirClosedForms) {
    const Quat tilt = fromEuler(90.0f, 0.0f, 0.0f);
    const Quat roll = fromEuler(0.0f, 0.0f, 90.0f);
    EXPECT_NEAR(tilt.x, s, 1e-6f);
    EXPECT_NEAR(tilt.y, 0.0f, 1e-6f);
    EXPECT_NEAR(tilt.z, 0.0f, 1e-6f);
    EXPECT_NEAR(tilt.w, s, 1e-6f);
    EXPECT_NEAR(roll.x, 0.0f, 1e-6f);
    EXPECT_NEAR(roll.y, 0.0f, 1e-6f);
    EXPECT_NEAR(roll.z, s, 1e-6f);
    EXPECT_NEAR(roll.w, s, 1e-6f);
    // E(a, b, c) = Ry(b) Rx(a) Rz(c): the roll applies first, the yaw last.
    const Quat e = fromEuler(20.0f, 30.0f, 40.0f);
    const Quat product =
        fromEuler(0.0f, 30.0f, 0.0f) * fromEuler(20.0f, 0.0f, 0.0f) * fromEuler(0.0f, 0.0f, 40.0f);
    EXPECT_NEAR(angleBetween(e, product), 0.0f, 0.01f);
}

struct PoseRow {
    float yaw;
    float pitch;
    float roll;
};

// The simulated gyroscope's attitude is in the form the transform expects: the device rotation
// decomposes into the camera's pitch (down positive), its yaw, and 270 less the phone's roll.
TEST(CameraRotation, SimulatedAttitudeGivesTheCameraDirection) {
    const std::vector<PoseRow> poses{
        {158.0f, 31.0f, 0.0f},  {0.0f, 0.0f, 0.0f},    {20.0f, 25.0f, 0.0f}, {300.0f, 60.0f, 2.0f},
        {90.0f, -40.0f, -3.0f}, {200.5f, 18.0f, 0.0f}, {359.0f, 80.0f, 0.0f}};
    for (const PoseRow& p : poses) {
        const Vec3 e =
            toEuler(CInputManager::deviceRotation(PhonePose(p.yaw, p.pitch, p.roll).attitude()));
        const float viewElevation = e.x > 270.0f ? 360.0f - e.x : -e.x;
        EXPECT_NEAR(angleGap(e.y, p.yaw), 0.0f, 0.01f) << p.yaw << " " << p.pitch << " " << p.roll;
        EXPECT_NEAR(viewElevation, p.pitch, 0.01f) << p.yaw << " " << p.pitch << " " << p.roll;
        EXPECT_NEAR(angleGap(e.z, 270.0f - p.roll), 0.0f, 0.01f)
            << p.yaw << " " << p.pitch << " " << p.roll;
    }
}

struct CorrectionRow {
    float roll;
    Vec3 gravity;
    bool allowed;
};

TEST(CameraRotation, CorrectionOnlyWithTheScreenTiltedBackAndRollNear270) {
    const std::vector<CorrectionRow> rows{
        {270.0f, {0.0f, -0.8f, -0.6f}, true},
        {274.9f, {0.0f, -0.8f, -0.6f}, true},
        {265.1f, {0.0f, -0.8f, -0.6f}, true},
        {275.0f, {0.0f, -0.8f, -0.6f}, false},   // 5 off is too far
        {90.0f, {0.0f, -0.8f, -0.6f}, false},    // upside down
        {270.0f, {0.0f, -1.0f, 0.0f}, false},    // upright: gravity along the screen
        {270.0f, {0.0f, -0.96f, -0.29f}, false}, // tilted back less than about 17.5 degrees
        {270.0f, {0.0f, -2.0f, -1.0f}, true},    // normalised first: z = -0.447
        {270.0f, {0.0f, -0.8f, 0.6f}, false},    // screen facing down
        {270.0f, {0.0f, 0.0f, 0.0f}, false},     // no gravity reading
    };
    for (const CorrectionRow& r : rows) {
        EXPECT_EQ(CInputManager::correctionAllowed(r.roll, r.gravity), r.allowed)
            << "roll " << r.roll << " gravity " << r.gravity.x << " " << r.gravity.y << " "
            << r.gravity.z;
    }
}

TEST(CameraRotation, MeanAngleAveragesAndRestartsOnAJump) {
    CInputManager manager;
    EXPECT_FLOAT_EQ(manager.MeanAngle(10.0f), 10.0f);
    EXPECT_FLOAT_EQ(manager.MeanAngle(11.0f), 10.5f);
    EXPECT_FLOAT_EQ(manager.MeanAngle(12.0f), 11.0f);
    EXPECT_FLOAT_EQ(manager.MeanAngle(40.0f), 40.0f) << "29 from the mean: a restart";
    EXPECT_EQ(manager.m_meanAngle.size(), 1u);
    EXPECT_FLOAT_EQ(manager.MeanAngle(42.0f), 41.0f);
}

TEST(CameraRotation, MeanAngleHoldsElevenValues) {
    CInputManager manager;
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(manager.MeanAngle(-37.5f), -37.5f);
    }
    EXPECT_EQ(manager.m_meanAngle.size(), 11u);
}

TEST(CameraRotation, MeanAngleDropsTheOldestOfElevenValues) {
    CInputManager manager;
    for (int i = 0; i < 11; ++i) {
        manager.MeanAngle(0.0f);
    }
    EXPECT_FLOAT_EQ(manager.MeanAngle(11.0f), 1.0f) << "ten zeros and the new value";
    EXPECT_FLOAT_EQ(manager.MeanAngle(11.0f), 2.0f);
    EXPECT_EQ(manager.m_meanAngle.size(), 11u);
}

TEST(CameraRotation, AWrapOfTheCorrectionRestartsTheMean) {
    CInputManager manager;
    manager.MeanAngle(359.0f);
    manager.MeanAngle(359.0f);
    EXPECT_FLOAT_EQ(manager.MeanAngle(1.0f), 1.0f) << "no average across the wrap";
}

} // namespace
} // namespace dovrel
