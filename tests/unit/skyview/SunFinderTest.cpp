/*
 * Paints the simulated camera's view for a known pose and sun direction, shrinks it and checks
 * that the search gives that direction back, or nothing when the disc is out of view, hidden, too
 * far from where it is expected or too large. Most searches are handed the true sun as the
 * expected direction, so a wrong answer comes from the picture or the camera rotation. The last
 * two tests need no picture: they check the angles read from a phone's attitude and the compass
 * error worked out from a sighting.
 */
#include "skyview/SunFinder.hpp"

#include "SizedPicture.hpp"
#include "backends/phone/PhonePose.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "geometry/PhoneAttitude.hpp"
#include "geometry/SkyCorrection.hpp"
#include "math/SkyDirection.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace dovrel {
namespace {

float degreesBetween(Vec3 a, Vec3 b) {
    // Rounding can bring the dot product of two nearly equal unit vectors just above 1, where acos
    // returns NaN; the cap turns that into 0°.
    return toDegrees(std::acos(std::fmin(1.0f, dot(normalized(a), normalized(b)))));
}

// The simulated camera's picture in a pose with the sun at (azimuth, elevation), reduced.
Picture smallPicture(const PhonePose& pose, Vec3 sun) {
    Picture frame = test::sizedPicture(720, 720);
    paintSkyPicture(frame, pose, {sun, std::nullopt});
    return SunFinder::smallCopy(frame);
}

TEST(SunFinder, TheSmallCopyAveragesSquaresDownTo160Pixels) {
    Picture frame = test::sizedPicture(720, 480);
    frame.rgba.assign(720u * 480u * 4u, 0);
    for (std::size_t i = 0; i < 5; ++i) { // the first square: one white pixel in 25
        frame.rgba[i * 4] = i == 0 ? 250 : 0;
    }
    const Picture small = SunFinder::smallCopy(frame);
    // 720 / 160 is 4.5, so the squares are 5 pixels wide: 720 / 5 = 144 and 480 / 5 = 96. The
    // first square then averages to 250 / 25 = 10 in its red byte.
    EXPECT_EQ(small.width, 144);
    EXPECT_EQ(small.height, 96);
    EXPECT_EQ(small.rgba[0], 10);
}

TEST(SunFinder, FindsTheSunsDiscWhereTheCameraSeesIt) {
    struct Case {
        const char* why;
        PhonePose pose;
        float sunAzimuth, sunElevation;
        bool found;
    };
    const Case cases[] = {
        {"in the crosshair", {161.0f, 39.4f, 0.0f}, 161.0f, 39.4f, true},
        {"15° right and 6° up", {146.0f, 33.4f, 0.0f}, 161.0f, 39.4f, true},
        {"with the phone rolled", {155.0f, 35.0f, 12.0f}, 161.0f, 39.4f, true},
        {"out of the picture", {100.0f, 39.4f, 0.0f}, 161.0f, 39.4f, false},
        {"behind the building", {190.0f, 20.0f, 0.0f}, 190.0f, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Vec3 sun = skyDirection(c.sunAzimuth, c.sunElevation);
        const Picture small = smallPicture(c.pose, sun);
        const auto found = SunFinder::find(small, c.pose.cameraRotation(), 60.0f, sun);
        ASSERT_EQ(found.has_value(), c.found);
        if (found) {
            // 60° over the 144 pixels of the reduced picture is about 0.42° a pixel, so the limit
            // asks for better than one pixel.
            EXPECT_LT(degreesBetween(*found, sun), 0.3f) << "a small pixel is 0.4°";
        }
    }
}

TEST(SunFinder, ReportsTheDiscWhereTheGivenCameraPutsIt) {
    // A camera that the compass turns 12° too far east sees the sun 12° further east.
    const PhonePose pose(161.0f, 39.4f, 0.0f);
    const Vec3 sun = skyDirection(161.0f, 39.4f);
    const Picture small = smallPicture(pose, sun);
    // The turn stands on the left, so it is made about the vertical after the pose: the azimuth
    // moves from 161° to 173° and the elevation stays. On the right it would turn about the
    // camera's own tilted axis.
    const Quat compassCamera = fromEuler(0.0f, 12.0f, 0.0f) * pose.cameraRotation();
    const auto found = SunFinder::find(small, compassCamera, 60.0f, sun);
    ASSERT_TRUE(found);
    EXPECT_NEAR(azimuthOf(*found), 173.0f, 0.3f);
    // 40° of azimuth at this elevation, 31° across the sky: further than the 25° looked at.
    EXPECT_FALSE(
        SunFinder::find(small, fromEuler(0.0f, 40.0f, 0.0f) * pose.cameraRotation(), 60.0f, sun));
}

TEST(SunFinder, AWhitePatchLargerThanADiscIsNotTheSun) {
    Picture small = test::sizedPicture(160, 160);
    small.rgba.assign(160u * 160u * 4u, 90);
    // The patch covers pixels 60 to 99 both ways, a quarter of the picture's width, around the
    // centre where the unturned camera expects the sun. Its place is therefore right and only its
    // size can rule it out.
    for (int y = 60; y < 100; ++y) {
        for (int x = 60; x < 100; ++x) {
            for (int k = 0; k < 3; ++k) {
                small.rgba[(static_cast<std::size_t>(y) * 160 + x) * 4 + k] = 255;
            }
        }
    }
    EXPECT_FALSE(SunFinder::find(small, Quat::identity(), 60.0f, {0.0f, 0.0f, 1.0f}));
}

TEST(PhoneAttitude, HeadingAndElevationReadThePhoneAsItsCompassDoes) {
    struct Case {
        PhonePose pose;
        float elevation;
    };
    const Case cases[] = {
        {{158.0f, 31.6f, 0.0f}, 31.6f},   {{10.0f, -20.0f, 0.0f}, -20.0f},
        {{300.0f, -90.0f, 0.0f}, -90.0f}, // flat: where its top points
        {{200.0f, 45.0f, 8.0f}, 45.0f},   {{359.0f, 0.0f, -5.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose.yaw());
        const Quat attitude = c.pose.attitude();
        // The difference is wrapped because the two headings may fall on either side of north:
        // 359.99° against 0.01° has to count as 0.02°.
        EXPECT_NEAR(SkyCorrection::wrap(PhoneAttitude::heading(attitude) - c.pose.heading()), 0.0f,
                    0.05f);
        EXPECT_NEAR(PhoneAttitude::elevation(attitude), c.elevation, 0.05f);
        // Directions are compared rather than quaternions, as q and -q stand for the same
        // rotation.
        const Vec3 forward = PhoneAttitude::cameraRotation(attitude) * Vec3{0.0f, 0.0f, 1.0f};
        EXPECT_LT(degreesBetween(forward, c.pose.cameraRotation() * Vec3{0.0f, 0.0f, 1.0f}), 0.05f);
    }
}

TEST(SkyCorrection, ASightingGivesTheCompasssErrorOrIsRefused) {
    struct Case {
        const char* why;
        float compassAzimuth, sightedElevation;
        std::optional<float> error;
    };
    const SkyPosition sun{161.0, 39.4};
    // The error is the compass azimuth less the sun's: 173 - 161 = 12 and 156 - 161 = -5. The
    // elevations bracket the accepted difference between 2.9° and 3.1°.
    const Case cases[] = {
        {"12° too much", 173.0f, 39.4f, 12.0f},
        {"5° too little", 156.0f, 40.0f, -5.0f},
        {"2.9° off the elevation", 161.0f, 42.3f, 0.0f},
        {"3.1° off the elevation", 161.0f, 42.5f, std::nullopt},
        {"below it", 161.0f, 36.2f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto error = SkyCorrection::sightingError(sun, c.compassAzimuth, c.sightedElevation);
        // Stops the test on a mismatch, so the expected error below is read only when it holds a
        // value.
        ASSERT_EQ(error.has_value(), c.error.has_value());
        if (error) {
            EXPECT_NEAR(*error, *c.error, 1e-3f);
        }
    }
    // 2 - 358 is -356, which has to come out as 4.
    EXPECT_NEAR(*SkyCorrection::sightingError({358.0, 20.0}, 2.0f, 20.0f), 4.0f, 1e-3f)
        << "across north";
}

} // namespace
} // namespace dovrel
