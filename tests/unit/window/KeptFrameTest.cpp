// A window's frame drawn again only where it changed shows the same pixels as the whole frame
// drawn on the headless screen, on a virtual X server the test starts itself.
#include "ScopedEnvironment.hpp"
#include "SizedPicture.hpp"
#include "XvfbServer.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sdl/SdlWindow.hpp"
#include "runtime/DrawList.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace dovrel {
namespace {

constexpr int side = 96;

PicturePtr checkerPicture() {
    auto p = std::make_shared<Picture>(test::sizedPicture(8, 8));
    for (int i = 0; i < 64; ++i) {
        const bool dark = ((i % 8) + (i / 8)) % 2 == 0;
        const std::uint8_t v = dark ? 40 : 220;
        p->rgba.insert(p->rgba.end(), {v, 120, static_cast<std::uint8_t>(255 - v), 255});
    }
    return p;
}

// A background, a label-like panel, a picture that turns and moves, a disc.
void drawFrame(DrawList& list, const PicturePtr& picture, float x, float angle) {
    list.reset(side, side);
    list.fillRect({0.0f, 0.0f, side, side}, {20, 30, 60, 255}, 0.0f);
    list.fillRect({4.0f, 4.0f, 88.0f, 20.0f}, {200, 200, 200, 128}, 0.0f);
    list.drawPicture(picture, {x, 40.0f, 24.0f, 24.0f}, {255, 255, 255, 255}, angle, false);
    list.fillCircle({70.0f, 75.0f}, 9.0f, {250, 160, 20, 200});
}

TEST(KeptFrameTest, AFrameDrawnOnlyWhereItChangedShowsTheWholeFrame) {
    test::XvfbServer xvfb;
    if (!xvfb.found()) {
        GTEST_SKIP() << "needs a display: Xvfb is not on PATH (Debian package xvfb)";
    }
    ASSERT_TRUE(xvfb.running()) << "Xvfb did not start";
    test::ScopedEnvironment display("DISPLAY", xvfb.display());
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    SdlWindow window("Kept", side, side);
    ASSERT_TRUE(window.canvas().keepsPixels());
    const PicturePtr picture = checkerPicture();

    DrawList before;
    drawFrame(before, picture, 10.0f, 0.0f);
    before.replay(window.canvas());
    // The picture moved and turned, twice: each frame drawn only about it.
    DrawList after;
    for (const auto& [x, angle] : {std::pair{14.0f, 20.0f}, std::pair{18.0f, -15.0f}}) {
        drawFrame(after, picture, x, angle);
        const auto area = after.changedArea(before);
        ASSERT_TRUE(area.has_value());
        EXPECT_LT(area->width * area->height, side * side * 0.5f);
        after.replay(window.canvas(), area);
        std::swap(before, after);
    }
    const Picture shown = window.capture();

    HeadlessScreen whole(side, side);
    before.replay(whole.canvas());
    const Picture expected = whole.capture();
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    EXPECT_TRUE(shown.rgba == expected.rgba) << "the window differs from the whole frame";
}

} // namespace
} // namespace dovrel
