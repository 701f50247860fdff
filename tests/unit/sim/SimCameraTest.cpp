#include "SizedPicture.hpp"
#include "backends/sim/SimPhone.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "math/SkyDirection.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace dovrel {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Red, green, blue and the fourth byte, whatever the picture's format.
Rgba pixel(const Picture& p, int x, int y) {
    const auto* at = &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                              static_cast<std::size_t>(x)) *
                             4];
    const auto [r, g, b] = rgbOffsets(p.format);
    return {at[r], at[g], at[b], at[3]};
}

// What the feed's picture of the pose and bodies holds.
std::vector<std::uint8_t> painted(int w, int h, const PhonePose& pose,
                                  const SimSkyBodies& bodies = {}) {
    Picture p = test::sizedPicture(w, h);
    p.format = PixelFormat::Bgrx;
    paintSkyPicture(p, pose, bodies);
    return p.rgba;
}

bool isSky(Rgba c) {
    return c[2] > c[1] && c[2] > c[0];
}
bool isGround(Rgba c) {
    return c[1] > c[2];
}
// Brick (red first) or its dark blue-grey windows; the sky is never that dark.
bool isBuilding(Rgba c) {
    const bool brick = c[0] > c[1] + 30 && c[0] > c[2] + 30;
    const bool window = c[0] < 130 && c[1] < 130 && c[2] < 140 && c[2] > c[0] + 20;
    return brick || window;
}
bool isTrees(Rgba c) {
    return c[1] > c[0] + 20 && c[1] > c[2] + 20;
}

class SimCameraTest : public testing::Test {
protected:
    std::unique_ptr<CameraFeed> openBack(int w = 720, int h = 720) {
        return phone.camera().open(phone.camera().devices().at(0), w, h);
    }
    // Started, and the frame after, which shows the first picture.
    void startFeed(CameraFeed& feed) {
        feed.start();
        phone.advance(0.0f);
    }
    // The phone turned, then the frame that asks for its picture and the next, which shows it.
    void showPose(float yaw, float pitch, float roll) {
        phone.setPose(yaw, pitch, roll);
        phone.advance(0.0f);
        phone.advance(0.0f);
    }
    SimPhone phone;
};

TEST_F(SimCameraTest, ListsOneBackCameraUnlessAbsent) {
    EXPECT_EQ(phone.camera().devices(), std::vector<std::string>{SimCamera::backCameraName});
    EXPECT_EQ(phone.camera().open("Front Camera", 720, 720), nullptr);
    phone.camera().setPresent(false);
    EXPECT_TRUE(phone.camera().devices().empty());
    EXPECT_EQ(phone.camera().open(SimCamera::backCameraName, 720, 720), nullptr);
}

TEST_F(SimCameraTest, FeedHasTheRequestedSizeInTheScreensFormat) {
    auto feed = openBack(640, 360);
    const PicturePtr picture = feed->frame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 360);
    EXPECT_EQ(picture->format, PixelFormat::Bgrx);
    EXPECT_TRUE(picture->rgba.empty()) << "no pixels before the first picture";
    EXPECT_FALSE(feed->isPlaying());
    startFeed(*feed);
    EXPECT_EQ(picture->rgba.size(), 640u * 360u * 4u);
    EXPECT_EQ(pixel(*picture, 320, 0)[3], 255);
    const Rgba sky = pixel(*picture, 320, 10);
    EXPECT_TRUE(isSky(sky)) << "blue last in the bytes: " << int{picture->rgba[320 * 4 + 2]};
    EXPECT_EQ(picture->rgba[(10 * 640 + 320) * 4], sky[2]) << "blue first";
}

TEST_F(SimCameraTest, PictureChangesOnlyWhenPlayingAndThePoseMoves) {
    auto feed = openBack();
    const PicturePtr picture = feed->frame();
    EXPECT_EQ(picture->revision, 0u);
    feed->start();
    EXPECT_TRUE(feed->isPlaying());
    EXPECT_EQ(picture->revision, 0u) << "the first picture is painted while the frame goes on";
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 1u) << "and shown at the next";
    const std::vector<std::uint8_t> first = picture->rgba;

    phone.advance(1.0f / 60.0f);
    phone.setPose(0.0f, 0.0f, 0.0f); // the same pose again
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 1u) << "still phone, still picture";

    phone.setPose(10.0f, 0.0f, 0.0f);
    phone.setPose(20.0f, 5.0f, 0.0f);
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 1u);
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 2u) << "at most one new picture a frame";
    EXPECT_NE(picture->rgba, first);
    EXPECT_EQ(feed->frame(), picture) << "the same picture object is repainted";
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 2u);

    feed->stop();
    phone.setPose(90.0f, 0.0f, 0.0f);
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 2u) << "a stopped feed keeps its last picture";
    EXPECT_EQ(picture->rgba, painted(720, 720, PhonePose(20.0f, 5.0f, 0.0f)));
}

TEST_F(SimCameraTest, HorizonFollowsPitchAndRoll) {
    auto feed = openBack(200, 200);
    startFeed(*feed);
    const Picture& p = *feed->frame();
    EXPECT_TRUE(isSky(pixel(p, 100, 50)));
    EXPECT_TRUE(isGround(pixel(p, 100, 150)));

    showPose(0.0f, 20.0f, 0.0f); // looking up: the horizon sinks below the centre
    EXPECT_TRUE(isSky(pixel(p, 30, 110)));
    showPose(0.0f, -20.0f, 0.0f);
    EXPECT_TRUE(isGround(pixel(p, 30, 90)));

    // Turned clockwise, the picture turns anticlockwise: the horizon rises on the right.
    showPose(0.0f, 0.0f, 20.0f);
    EXPECT_TRUE(isGround(pixel(p, 190, 90)));
    EXPECT_TRUE(isSky(pixel(p, 10, 110)));
}

// The building hides a satellite at 5 W from the default site (189.6, 33.5) and leaves one at
// 19.2 E (158.0, 31.6) clear; the tree line stands to the west.
TEST_F(SimCameraTest, ObstaclesStandAtTheirDirections) {
    auto feed = openBack(200, 200);
    startFeed(*feed);
    const Picture& p = *feed->frame();
    showPose(189.65f, 33.49f, 0.0f);
    EXPECT_TRUE(isBuilding(pixel(p, 100, 100))) << "blocked towards 5 W";
    showPose(158.02f, 31.61f, 0.0f);
    EXPECT_TRUE(isSky(pixel(p, 100, 100))) << "clear towards 19.2 E";
    EXPECT_TRUE(isBuilding(pixel(p, 190, 120))) << "the building's edge on the right";
    showPose(272.5f, 5.0f, 0.0f);
    EXPECT_TRUE(isTrees(pixel(p, 100, 100)));
    showPose(272.5f, 25.0f, 0.0f);
    EXPECT_TRUE(isSky(pixel(p, 100, 100))) << "above the trees";

    ASSERT_TRUE(simObstacleTop(simBuilding, 189.65f).has_value());
    EXPECT_NEAR(*simObstacleTop(simBuilding, 190.0f), 38.66f, 0.01f);
    EXPECT_GT(*simObstacleTop(simBuilding, 189.65f), 33.49f);
    EXPECT_FALSE(simObstacleTop(simBuilding, 158.02f).has_value());
    EXPECT_FALSE(simObstacleTop(simBuilding, 167.0f).has_value());
    EXPECT_TRUE(simObstacleTop(simBuilding, 169.0f).has_value());
    const auto trees = simObstacleTop(simTreeLine, 272.5f);
    ASSERT_TRUE(trees.has_value());
    EXPECT_GT(*trees, 8.0f);
    EXPECT_LT(*trees, 20.0f);
    EXPECT_FALSE(simObstacleTop(simTreeLine, 220.0f).has_value());
}

// The picture spans the camera's field of view across its shorter side: a pitch of half the
// field of view puts the horizon on the picture's edge.
TEST_F(SimCameraTest, HorizonFollowsTheFieldOfView) {
    auto feed = openBack(200, 200);
    startFeed(*feed);
    const Picture& p = *feed->frame();
    showPose(0.0f, simCameraFieldOfView * 0.5f - 3.0f, 0.0f);
    EXPECT_TRUE(isGround(pixel(p, 100, 199))) << "3 degrees above the bottom edge: ground";
    EXPECT_TRUE(isSky(pixel(p, 100, 180)));
    showPose(0.0f, simCameraFieldOfView * 0.5f + 3.0f, 0.0f);
    EXPECT_TRUE(isSky(pixel(p, 100, 199))) << "the horizon below the picture";
}

// Turning the camera moves what it sees the other way.
TEST_F(SimCameraTest, TurningMovesTheSceneAcrossThePicture) {
    auto feed = openBack(200, 200);
    startFeed(*feed);
    const Picture& p = *feed->frame();
    showPose(190.0f, 20.0f, 0.0f);
    ASSERT_TRUE(isBuilding(pixel(p, 100, 100)));
    showPose(230.0f, 20.0f, 0.0f); // turned west: the building is now on the left
    EXPECT_FALSE(isBuilding(pixel(p, 100, 100)));
    EXPECT_TRUE(isBuilding(pixel(p, 5, 100)));
}

TEST(SimSkyPicture, TheSunIsAWhiteDiscInItsGlareUnlessSomethingStandsInFront) {
    Picture plain = test::sizedPicture(720, 720);
    Picture sunny = test::sizedPicture(720, 720);
    // 60° over 720 pixels: the disc, 0.53° across, is about 6 pixels wide.
    const PhonePose atTheSun(161.0f, 39.4f, 0.0f);
    paintSkyPicture(plain, atTheSun);
    paintSkyPicture(sunny, atTheSun, {skyDirection(161.0f, 39.4f), std::nullopt});
    EXPECT_EQ(pixel(sunny, 360, 360), (Rgba{255, 255, 255, 255})) << "the disc";
    EXPECT_EQ(pixel(sunny, 361, 361), (Rgba{255, 255, 255, 255}));
    const Rgba glare = pixel(sunny, 360 + 36, 360); // 3° to the right
    EXPECT_GT(glare[0], pixel(plain, 396, 360)[0]) << "the glare lights the sky";
    EXPECT_LT(glare[0], 250) << "but does not saturate it";
    EXPECT_EQ(pixel(sunny, 360 + 240, 360 + 240), pixel(plain, 600, 600)) << "beyond its reach";

    // Behind the building (its top 38.7° high towards 190°) the sun does not show.
    const PhonePose atTheBuilding(190.0f, 20.0f, 0.0f);
    paintSkyPicture(plain, atTheBuilding);
    paintSkyPicture(sunny, atTheBuilding, {skyDirection(190.0f, 20.0f), std::nullopt});
    EXPECT_EQ(sunny.rgba, plain.rgba);
}

TEST(SimSkyPicture, TheMoonIsAPaleDiscWithoutGlare) {
    Picture plain = test::sizedPicture(720, 720);
    Picture moonlit = test::sizedPicture(720, 720);
    const PhonePose atTheMoon(186.3f, 46.3f, 0.0f);
    paintSkyPicture(plain, atTheMoon);
    paintSkyPicture(moonlit, atTheMoon, {std::nullopt, skyDirection(186.3f, 46.3f)});
    const Rgba disc = pixel(moonlit, 360, 360);
    EXPECT_GT(disc[0], 225);
    EXPECT_LT(disc[0], 255) << "not saturated: only the sun is";
    EXPECT_EQ(pixel(moonlit, 360 + 24, 360), pixel(plain, 384, 360)) << "2° off";
}

TEST_F(SimCameraTest, TheFeedShowsTheSkyBodiesItIsGiven) {
    auto feed = openBack(180, 180);
    phone.setPose(161.0f, 39.4f, 0.0f);
    startFeed(*feed);
    const std::uint64_t before = feed->frame()->revision;
    phone.camera().setSkyBodies({skyDirection(161.0f, 39.4f), std::nullopt});
    phone.advance(1.0f / 60.0f);
    phone.advance(1.0f / 60.0f);
    EXPECT_GT(feed->frame()->revision, before) << "repainted for the sun";
    // A pixel spans a third of a degree: the middle ones hold the disc.
    EXPECT_EQ(pixel(*feed->frame(), 90, 90), (Rgba{255, 255, 255, 255}));
}

// Each frame's picture is that of the pose of the frame before, painted in full, however long
// the painting takes: the same poses give the same pictures at the same frames.
TEST_F(SimCameraTest, EachFrameShowsThePictureOfThePoseOfTheFrameBefore) {
    auto feed = openBack(96, 64);
    const PicturePtr picture = feed->frame();
    const PhonePose poses[] = {{150.0f, 28.0f, 0.0f}, {151.0f, 28.5f, 1.0f},
                               {152.0f, 29.0f, 2.0f}, {152.0f, 29.0f, 2.0f},
                               {190.0f, 20.0f, 0.0f}, {10.0f, -30.0f, -5.0f}};
    phone.setPose(poses[0].yaw(), poses[0].pitch(), poses[0].roll());
    feed->start();
    EXPECT_TRUE(picture->rgba.empty()) << "the start asks for the pose of the moment";
    for (std::size_t i = 1; i < std::size(poses); ++i) {
        phone.setPose(poses[i].yaw(), poses[i].pitch(), poses[i].roll());
        phone.advance(1.0f / 60.0f);
        EXPECT_EQ(picture->rgba, painted(96, 64, poses[i - 1])) << "frame " << i;
    }
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->rgba, painted(96, 64, poses[std::size(poses) - 1]));
    EXPECT_EQ(picture->revision, 5u) << "the still frame (3 to 4) asked for nothing";
}

// A picture asked for before the feed stopped is never shown after, nor the last one shown: the
// restart shows nothing until the picture of the pose at the restart, then only pictures asked
// for since.
TEST_F(SimCameraTest, NoPictureFromBeforeAStopIsShownAfterARestart) {
    auto feed = openBack(96, 64);
    const PicturePtr picture = feed->frame();
    feed->start();
    phone.setPose(190.0f, 20.0f, 0.0f);
    phone.advance(1.0f / 60.0f); // asks for the building
    feed->stop();
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 1u) << "dropped, not shown while stopped";
    phone.setPose(10.0f, 5.0f, 0.0f);
    feed->start();
    EXPECT_EQ(picture->revision, 2u);
    EXPECT_TRUE(picture->rgba.empty());
    for (int i = 0; i < 3; ++i) {
        phone.advance(1.0f / 60.0f);
        EXPECT_EQ(picture->rgba, painted(96, 64, PhonePose(10.0f, 5.0f, 0.0f))) << i;
    }
    EXPECT_EQ(picture->revision, 3u);

    // Stopped and started again within one frame, with a picture in hand.
    phone.setPose(40.0f, 5.0f, 0.0f);
    phone.advance(1.0f / 60.0f);
    feed->stop();
    feed->start();
    phone.setPose(60.0f, 5.0f, 0.0f);
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->rgba, painted(96, 64, PhonePose(40.0f, 5.0f, 0.0f)))
        << "the restart's own picture";
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->rgba, painted(96, 64, PhonePose(60.0f, 5.0f, 0.0f)));
}

// A feed closed while its picture is being painted waits for the painting before it goes.
TEST_F(SimCameraTest, FeedClosedWhilePaintingEndsCleanly) {
    for (int i = 0; i < 4; ++i) {
        auto feed = openBack(320, 240);
        feed->start();
        phone.setPose(static_cast<float>(i * 30), 10.0f, 0.0f);
        phone.advance(1.0f / 60.0f);
    }
    auto feed = openBack(32, 32);
    startFeed(*feed);
    EXPECT_EQ(feed->frame()->revision, 1u);
}

TEST_F(SimCameraTest, ClosedFeedIsNoLongerRefreshed) {
    auto feed = openBack();
    feed->start();
    feed.reset();
    phone.setPose(45.0f, 0.0f, 0.0f);
    phone.advance(1.0f / 60.0f); // would touch the destroyed feed if it were still listed
    EXPECT_EQ(phone.camera().devices().size(), 1u);
}

} // namespace
} // namespace dovrel
