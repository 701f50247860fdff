#include "backends/sim/SimPhone.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace dovrel {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba pixel(const Picture& p, int x, int y) {
    const auto* at = &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                              static_cast<std::size_t>(x)) *
                             4];
    return {at[0], at[1], at[2], at[3]};
}

bool isSky(Rgba c) {
    return c[2] > c[1] && c[2] > c[0];
}
bool isGround(Rgba c) {
    return c[1] > c[2];
}
bool isNorthPost(Rgba c) {
    return c[0] > 150 && c[1] < 100;
}

class SimCameraTest : public testing::Test {
protected:
    std::unique_ptr<CameraFeed> openBack(int w = 720, int h = 720) {
        return phone.camera().open(phone.camera().devices().at(0), w, h);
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

TEST_F(SimCameraTest, FeedHasTheRequestedSize) {
    auto feed = openBack(640, 360);
    const PicturePtr picture = feed->frame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 360);
    EXPECT_EQ(picture->rgba.size(), 640u * 360u * 4u);
    EXPECT_FALSE(feed->isPlaying());
}

TEST_F(SimCameraTest, PictureChangesOnlyWhenPlayingAndThePoseMoves) {
    auto feed = openBack();
    const PicturePtr picture = feed->frame();
    EXPECT_EQ(picture->revision, 0u);
    feed->start();
    EXPECT_TRUE(feed->isPlaying());
    EXPECT_EQ(picture->revision, 1u) << "starting shows the first picture";
    const std::vector<std::uint8_t> first = picture->rgba;

    phone.advance(1.0f / 60.0f);
    phone.setPose(0.0f, 0.0f, 0.0f); // the same pose again
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 1u) << "still phone, still picture";

    phone.setPose(10.0f, 0.0f, 0.0f);
    phone.setPose(20.0f, 5.0f, 0.0f);
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 2u) << "at most one new picture a frame";
    EXPECT_NE(picture->rgba, first);
    EXPECT_EQ(feed->frame(), picture) << "the same picture object is repainted";

    feed->stop();
    phone.setPose(90.0f, 0.0f, 0.0f);
    phone.advance(1.0f / 60.0f);
    EXPECT_EQ(picture->revision, 2u) << "a stopped feed keeps its last picture";
    feed->start();
    EXPECT_EQ(picture->revision, 3u);
}

TEST_F(SimCameraTest, HorizonFollowsPitchAndRoll) {
    auto feed = openBack(200, 200);
    feed->start();
    const Picture& p = *feed->frame();
    EXPECT_TRUE(isSky(pixel(p, 100, 50)));
    EXPECT_TRUE(isGround(pixel(p, 100, 150)));

    phone.setPose(0.0f, 20.0f, 0.0f); // looking up: the horizon sinks below the centre
    phone.advance(0.0f);
    EXPECT_TRUE(isSky(pixel(p, 30, 110)));
    phone.setPose(0.0f, -20.0f, 0.0f);
    phone.advance(0.0f);
    EXPECT_TRUE(isGround(pixel(p, 30, 90)));

    // Turned clockwise, the picture turns anticlockwise: the horizon rises on the right.
    phone.setPose(0.0f, 0.0f, 20.0f);
    phone.advance(0.0f);
    EXPECT_TRUE(isGround(pixel(p, 190, 90)));
    EXPECT_TRUE(isSky(pixel(p, 10, 110)));
}

TEST_F(SimCameraTest, NorthPostShowsWhereTheCameraTurns) {
    auto feed = openBack(200, 200);
    feed->start();
    const Picture& p = *feed->frame();
    EXPECT_TRUE(isNorthPost(pixel(p, 100, 95))) << "north straight ahead";

    phone.setPose(15.0f, 0.0f, 0.0f); // turned east: north moves to the left of the centre
    phone.advance(0.0f);
    EXPECT_FALSE(isNorthPost(pixel(p, 100, 95)));
    bool leftOfCentre = false;
    for (int x = 0; x < 100; ++x) {
        leftOfCentre = leftOfCentre || isNorthPost(pixel(p, x, 95));
    }
    EXPECT_TRUE(leftOfCentre);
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
