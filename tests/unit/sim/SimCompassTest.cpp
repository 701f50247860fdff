/*
 * Poses a simulated phone and checks that its compass headings, raw field and gravity tell one
 * consistent story. The fixture holds one phone with its compass switched on, and the tests change
 * its pose, declination, mode, bias or noise before reading the compass back. Expected values come
 * from a table of poses, from geometry worked out on the raw vectors, or from a reading taken
 * before the change. Headings are compared through a wrapped difference wherever they may lie on
 * either side of north. Only the noise test needs the phone advanced; elsewhere a setter shows in
 * the very next reading.
 */
#include "backends/phone/WrapDegrees.hpp"
#include "backends/sim/SimPhone.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace dovrel {
namespace {

// Signed turn from b to a, from -180 up to but not including 180, so headings either side of north
// compare as close. For 5 and 355: 5 - 355 + 180 = -170, wrapped to 190, less 180 gives 10.
float angleDifference(float a, float b) {
    return wrapDegrees(a - b + 180.0f) - 180.0f;
}

// One pose with the headings expected from it. Magnetic is true less declination, wrapped: true 10
// with declination 20 gives -10, hence 350.
struct HeadingRow {
    float yaw, pitch, roll, declination;
    float magnetic, trueHeading;
    const char* why;
};

// Lets SCOPED_TRACE print the row, so a failure inside the loop names the pose it came from.
std::ostream& operator<<(std::ostream& out, const HeadingRow& r) {
    return out << r.why << ": pose(" << r.yaw << ", " << r.pitch << ", " << r.roll
               << ") declination " << r.declination;
}

class SimCompassTest : public testing::Test {
protected:
    // A compass that is switched off reads zero, so every test starts with it on.
    SimCompassTest() { phone.compass().setEnabled(true); }
    SimPhone phone;
};

// Lying flat, yaw and roll turn the phone about the same vertical axis, so a roll of 90 at yaw 0
// reads 90. Upright, roll turns it about the camera's axis and leaves the heading at the yaw.
TEST_F(SimCompassTest, HeadingsFollowYawAndDeclination) {
    const HeadingRow rows[] = {
        {0, 0, 0, 0, 0, 0, "upright, north"},
        {123, 0, 0, 0, 123, 123, "upright"},
        {123, 0, 0, 2.5f, 120.5f, 123, "east declination"},
        {10, 0, 0, 20, 350, 10, "magnetic wraps below 0"},
        {350, 0, 0, -20, 10, 350, "magnetic wraps above 360"},
        {-30, 0, 0, 0, 330, 330, "negative yaw"},
        {725, 0, 0, 0, 5, 5, "yaw beyond a turn"},
        {45, 60, 0, 0, 45, 45, "camera up"},
        {200, -45, 0, 1, 199, 200, "screen tilted back"},
        {200, -90, 0, 0, 200, 200, "flat, top towards yaw"},
        {0, -90, 90, 0, 90, 90, "flat, turned clockwise: top east"},
        {80, 0, 40, 0, 80, 80, "upright rolled: back still at yaw"},
    };
    for (const HeadingRow& row : rows) {
        SCOPED_TRACE(row);
        phone.setPose(row.yaw, row.pitch, row.roll);
        phone.setDeclination(row.declination);
        const float magnetic = phone.compass().magneticHeading();
        const float trueHeading = phone.compass().trueHeading();
        EXPECT_NEAR(angleDifference(magnetic, row.magnetic), 0.0f, 0.01f) << magnetic;
        EXPECT_NEAR(angleDifference(trueHeading, row.trueHeading), 0.0f, 0.01f) << trueHeading;
        EXPECT_NEAR(angleDifference(trueHeading, magnetic + row.declination), 0.0f, 0.01f);
        // The differences above would accept 360 or -10 as well, so the range from 0 to below 360
        // is checked on its own.
        for (float heading : {magnetic, trueHeading}) {
            EXPECT_GE(heading, 0.0f);
            EXPECT_LT(heading, 360.0f);
        }
    }
}

// The raw field must agree with the headings: its horizontal part points to magnetic north, so
// the angle from it to the back camera's horizontal direction is the magnetic heading. With
// metal nearby too, though the field is then another.
TEST_F(SimCompassTest, RawVectorAgreesWithGravityAndHeading) {
    for (const auto mode : {SimCompass::Mode::On, SimCompass::Mode::Disturbed}) {
        phone.compass().setMode(mode);
        for (float declination : {0.0f, 14.0f, -7.0f}) {
            for (float yaw : {0.0f, 60.0f, 185.0f, 300.0f}) {
                // No pitch comes near 90 either way: there the back camera points straight up or
                // down and has no horizontal direction to measure.
                for (float pitch : {-60.0f, -20.0f, 0.0f, 35.0f}) {
                    SCOPED_TRACE(testing::Message()
                                 << "yaw " << yaw << " pitch " << pitch << " declination "
                                 << declination << " disturbed " << (mode != SimCompass::Mode::On));
                    phone.setPose(yaw, pitch, 0.0f);
                    phone.setDeclination(declination);
                    const Vec3 m = phone.compass().rawVector();
                    const Vec3 down = phone.accelerometer().acceleration();
                    if (mode == SimCompass::Mode::On) {
                        EXPECT_NEAR(length(m), EarthField{}.strengthMicrotesla, 1e-3f);
                        // The part of the field along gravity, over its whole length, is the sine
                        // of the angle by which it dips below the horizontal.
                        EXPECT_NEAR(dot(m, down) / length(m),
                                    std::sin(toRadians(EarthField{}.inclination)), 1e-4f);
                    }
                    // Taking away the part along gravity leaves the horizontal part. This holds
                    // only while down has length one.
                    const Vec3 north = normalized(m - down * dot(m, down));
                    const Vec3 back{0.0f, 0.0f, -1.0f};
                    const Vec3 facing = normalized(back - down * dot(back, down));
                    // From north to facing, clockwise seen from above (device axes are
                    // right-handed).
                    const float angle =
                        toDegrees(std::atan2(dot(cross(north, facing), down), dot(north, facing)));
                    // atan2 gives -60 where the heading reads 300, so the two are compared as a
                    // wrapped difference.
                    EXPECT_NEAR(angleDifference(angle, phone.compass().magneticHeading()), 0.0f,
                                0.05f)
                        << angle;
                }
            }
        }
    }
}

// Metal nearby: the field is far stronger than the Earth's and the heading is turned, until the
// compass is back on its own.
TEST_F(SimCompassTest, MetalNearbyStrengthensTheFieldAndTurnsTheHeading) {
    phone.setPose(150.0f, 0.0f, 0.0f);
    phone.setDeclination(2.0f);
    const float earth = length(phone.compass().rawVector());
    const float magnetic = phone.compass().magneticHeading();

    phone.compass().setMode(SimCompass::Mode::Disturbed);
    EXPECT_TRUE(phone.compass().enabled());
    EXPECT_GT(length(phone.compass().rawVector()), earth * 1.15f);
    EXPECT_GT(std::fabs(angleDifference(phone.compass().magneticHeading(), magnetic)), 20.0f);
    EXPECT_NEAR(
        angleDifference(phone.compass().trueHeading(), phone.compass().magneticHeading() + 2.0f),
        0.0f, 0.01f)
        << "a phone adds the declination it knows";

    phone.compass().setMode(SimCompass::Mode::On);
    EXPECT_NEAR(length(phone.compass().rawVector()), earth, 1e-4f);
    // Compared without wrapping: 150 less 2 is 148, far from north.
    EXPECT_NEAR(phone.compass().magneticHeading(), magnetic, 1e-4f);
}

TEST_F(SimCompassTest, ABiasTurnsBothHeadingsAndTheFieldButKeepsItsStrengthAndDip) {
    phone.setPose(150.0f, -30.0f, 0.0f);
    phone.setDeclination(2.0f);
    const Vec3 unbiased = phone.compass().rawVector();
    const float magnetic = phone.compass().magneticHeading();
    const float trueHeading = phone.compass().trueHeading();
    phone.compass().setBias(12.0f);
    EXPECT_NEAR(angleDifference(phone.compass().magneticHeading(), magnetic), 12.0f, 1e-3f);
    EXPECT_NEAR(angleDifference(phone.compass().trueHeading(), trueHeading), 12.0f, 1e-3f);
    const Vec3 biased = phone.compass().rawVector();
    EXPECT_NEAR(length(biased), length(unbiased), 1e-3f) << "the disturbance test stays quiet";
    // With the length unchanged, an equal part along gravity means an equal dip.
    EXPECT_NEAR(dot(biased, phone.pose().gravity()), dot(unbiased, phone.pose().gravity()), 1e-3f)
        << "the dip is the Earth's";
    // The field, read as a phone turned 12° further east would read it.
    phone.compass().setBias(0.0f);
    // 150 plus the bias of 12. The bias is cleared first, or the turn would count twice.
    phone.setPose(162.0f, -30.0f, 0.0f);
    const Vec3 turned = phone.compass().rawVector();
    EXPECT_NEAR(length(biased - turned), 0.0f, 0.05f);
}

TEST_F(SimCompassTest, NoiseJittersTheHeadingFrameByFrameTheSameWayEachRun) {
    phone.setPose(90.0f, 0.0f, 0.0f);
    phone.compass().setNoise(1.5f);
    SimPhone other;
    other.compass().setEnabled(true);
    other.setPose(90.0f, 0.0f, 0.0f);
    other.compass().setNoise(1.5f);
    double sum = 0.0;
    double squares = 0.0;
    constexpr int frames = 4000;
    for (int i = 0; i < frames; ++i) {
        phone.advance(1.0f / 60.0f);
        other.advance(1.0f / 60.0f);
        const double e = angleDifference(phone.compass().trueHeading(), 90.0f);
        ASSERT_EQ(phone.compass().trueHeading(), other.compass().trueHeading()) << "frame " << i;
        // Reading twice within a frame gives the same value: the noise changes with the frame, not
        // with the reading.
        ASSERT_EQ(phone.compass().trueHeading(), phone.compass().trueHeading());
        sum += e;
        squares += e * e;
    }
    EXPECT_NEAR(sum / frames, 0.0, 0.1);
    // The mean was just found close to zero, so the root mean square error stands for the standard
    // deviation.
    EXPECT_NEAR(std::sqrt(squares / frames), 1.5, 0.1) << "the size is the standard deviation";
    phone.compass().setNoise(0.0f);
    phone.advance(1.0f / 60.0f);
    EXPECT_NEAR(phone.compass().trueHeading(), 90.0f, 1e-4f);
}

TEST_F(SimCompassTest, SilentCompassIsOnButDeliversNothing) {
    // Facing east, so that a heading of zero cannot be mistaken for a real reading.
    phone.setPose(90.0f, -40.0f, 0.0f);
    phone.compass().setMode(SimCompass::Mode::Silent);
    phone.compass().setEnabled(true);
    EXPECT_TRUE(phone.compass().enabled());
    EXPECT_EQ(phone.compass().rawVector(), Vec3{});
    EXPECT_EQ(phone.compass().magneticHeading(), 0.0f);
    EXPECT_EQ(phone.compass().trueHeading(), 0.0f);

    phone.compass().setMode(SimCompass::Mode::On);
    EXPECT_NE(phone.compass().rawVector(), Vec3{});
    EXPECT_NEAR(phone.compass().trueHeading(), 90.0f, 0.01f);
}

TEST_F(SimCompassTest, MissingOrSwitchedOffCompassReadsZero) {
    phone.setPose(90.0f, 0.0f, 0.0f);
    phone.compass().setMode(SimCompass::Mode::Off);
    EXPECT_FALSE(phone.compass().enabled()) << "losing the compass switches it off";
    // Without a compass, asking for it to be switched on has no effect.
    phone.compass().setEnabled(true);
    EXPECT_FALSE(phone.compass().enabled());
    EXPECT_EQ(phone.compass().rawVector(), Vec3{});
    EXPECT_EQ(phone.compass().magneticHeading(), 0.0f);

    // The compass is present again here, so the zeros below come from the switch alone.
    phone.compass().setMode(SimCompass::Mode::On);
    phone.compass().setEnabled(false);
    EXPECT_EQ(phone.compass().rawVector(), Vec3{});
    EXPECT_EQ(phone.compass().trueHeading(), 0.0f);
}

} // namespace
} // namespace dovrel
