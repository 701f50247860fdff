// The Video4Linux2 camera: the devices it lists, its frame conversion, the device's choice of
// camera, and a real camera when this machine has one (skipped otherwise).
#include "backends/v4l2/V4l2Camera.hpp"

#include "MemoryPreferences.hpp"
#include "TempDir.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/v4l2/V4l2Feed.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace dovrel {
namespace {

TEST(V4l2Camera, ListsNothingButCaptureDevices) {
    test::TempDir dir;
    for (const char* name : {"video0", "video12", "videos", "video1x", "notvideo3"}) {
        // The stream is a temporary, closed at the end of this statement, so the files are
        // complete before the camera looks at the folder. video0 and video12 are named like
        // devices but are regular files, so a matching name is not enough to be listed.
        std::ofstream(dir.path() / name) << "not a device";
    }
    const V4l2Camera camera(dir.path());
    EXPECT_TRUE(camera.devices().empty());
    // A folder that does not exist gives an empty list, not an exception.
    const V4l2Camera missing(dir.path() / "no-such-folder");
    EXPECT_TRUE(missing.devices().empty());
}

TEST(V4l2Camera, OpensOnlyADeviceItListed) {
    test::TempDir dir;
    std::ofstream(dir.path() / "video0") << "not a device";
    V4l2Camera camera(dir.path());
    EXPECT_EQ(camera.open((dir.path() / "video0").string(), 720, 720), nullptr);
    // /dev/null exists and can be opened, but it lies outside the camera's folder and was never
    // listed, so the answer is a null feed.
    EXPECT_EQ(camera.open("/dev/null", 720, 720), nullptr);
}

TEST(V4l2Camera, Rgb24RowsBecomeOpaquePixelsInThePicturesFormatAndTheirPaddingIsSkipped) {
    // Two pixels a row and two bytes of padding: stride 8.
    const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 99, 99, 7, 8, 9, 10, 11, 12, 99, 99};
    const struct {
        PixelFormat format;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {PixelFormat::Rgba, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {PixelFormat::Bgrx, {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}},
    };
    for (const auto& c : cases) {
        Picture p;
        p.width = 2;
        p.height = 2;
        p.format = c.format;
        // The buffer gets its full size before the copy: 2 x 2 pixels of 4 bytes are 16. Starting
        // from zeros, the 255s expected in each fourth byte must come from the copy.
        p.rgba.assign(16, 0);
        // With stride 8 the second row starts at rgb[8], the value 7; stepping by the 6 pixel
        // bytes alone would put the 99s into the picture.
        V4l2Feed::copyRgb24(rgb, 8, p);
        EXPECT_EQ(p.rgba, c.expected) << static_cast<int>(c.format);
    }
}

TEST(V4l2Camera, TheDeviceFallsBackToTheSimulatedCameraWhenNoneIsPresent) {
    test::TempDir dir;
    test::MemoryPreferences store;
    SimulatedDevice::Config config;
    config.preferenceStore = &store;
    config.resources = dir.path();
    config.v4l2Folder = dir.path();
    SimulatedDevice device(config);
    // Addresses are compared, so the service must be the phone's own camera object, not an equal
    // one.
    EXPECT_EQ(&device.services().camera, &device.phone().camera());
    EXPECT_TRUE(device.log().contains("no V4L2 camera in " + dir.path().string()));

    // Without a folder the same camera is chosen, but the log stays silent about V4L2.
    config.v4l2Folder.reset();
    SimulatedDevice simulated(config);
    EXPECT_EQ(&simulated.services().camera, &simulated.phone().camera());
    EXPECT_FALSE(simulated.log().contains("V4L2"));
}

// A real camera gives frames of its chosen size, marked live, and stops when asked.
TEST(V4l2Camera, ARealCameraStreamsFrames) {
    V4l2Camera camera;
    if (camera.devices().empty()) {
        GTEST_SKIP() << "no Video4Linux2 capture device on this machine";
    }
    auto feed = camera.open(camera.devices().front(), 720, 720);
    ASSERT_NE(feed, nullptr) << camera.devices().front();
    // Taken once, before the start: the loop below sees progress only because the feed raises the
    // revision of this same picture.
    const PicturePtr picture = feed->frame();
    EXPECT_TRUE(picture->live);
    EXPECT_GT(picture->width, 0);
    feed->start();
    ASSERT_TRUE(feed->isPlaying());
    // At most 300 waits of 10 ms, ending at the first new revision; update() is called on this
    // thread after each wait.
    for (int i = 0; i < 300 && picture->revision == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        camera.update();
    }
    EXPECT_GT(picture->revision, 0u) << "a frame within 3 s";
    feed->stop();
    EXPECT_FALSE(feed->isPlaying());
}

} // namespace
} // namespace dovrel
