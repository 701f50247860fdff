/*
 * Checks that the renderer does no needless work and that what it skips never shows in the pixels.
 * Each test loads a layout with show, which also draws the first frame, then changes objects and
 * calls step. It compares counters of drawn frames, picture conversions or text renders, and reads
 * pixels back from the headless screen. The counters keep running for the life of the fixture, so
 * most checks are made against a value read just before the change. Layout units are twice the
 * canvas pixels, with y pointing up, so "200 -200" from the top left is pixel (100, 100).
 */
#include "RenderFixture.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/ScrollArea.hpp"

#include <functional>
#include <string>

namespace dovrel::test {
namespace {

using DrawnFramesTest = RenderFixture;

// Clear has zero alpha and Hidden is inactive, so changes to them must not cause a draw. Hidden
// has to stay the last root, because a case below reaches it through roots().back().
constexpr const char* stillScreen =
    R"(<object name="Panel" anchor="0 1" size="200 200" at="200 -200"><image color="#FF0000"/></object>
       <object name="Photo" anchor="0 1" size="100 100" at="400 -200"><image/></object>
       <object name="Text" anchor="0 1" size="400 100" at="300 -500"><label text="Still" size="40"/></object>
       <object name="Clear" anchor="0 1" size="100 100" at="300 -700"><image color="#00FF0000"/></object>
       <object name="Hidden" active="false" anchor="0 1" size="100 100" at="100 -700">
         <label text="Hidden"/></object>)";

TEST_F(DrawnFramesTest, AStillScreenIsDrawnOnceAndEachVisibleChangeOnce) {
    show(stillScreen);
    const PicturePtr photo = picture(10, 10, {255, 0, 0}, {0, 0, 255}, 'x');
    object("Photo").get<Image>()->picture = photo;
    step();
    // Read after the step that draws the new picture, so that frame is not counted against the
    // still screen.
    const std::size_t first = renderer_.framesDrawn();
    for (int i = 0; i < 30; ++i) {
        step();
    }
    ASSERT_EQ(renderer_.framesDrawn(), first) << "a still screen is not drawn again";

    // The cases run in order on one screen and their changes add up. Panel must be hidden only
    // after the cases that change it visibly, and the new pixels go into the picture set by the
    // case before.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool visible;
    } cases[] = {
        {"colour alpha", [&] { object("Panel").get<Image>()->color.a = 0.5f; }, true},
        {"display opacity", [&] { object("Panel").get<Image>()->crossFadeAlpha(0.4f, 0.0f); },
         true},
        {"position", [&] { object("Panel").rect.offsetMin.x += 10.0f; }, true},
        {"text", [&] { object("Text").get<Label>()->text = "Moved"; }, true},
        {"text colour", [&] { object("Text").get<Label>()->color = Color::white(); }, true},
        {"new picture",
         [&] {
             object("Photo").get<Image>()->picture = picture(10, 10, {1, 2, 3}, {4, 5, 6}, 'y');
         },
         true},
        {"new pixels of the same picture",
         [&] {
             auto& p = *object("Photo").get<Image>()->picture;
             p.rgba.assign(p.rgba.size(), 200);
             // The picture pointer stays the same, so the raised revision is what marks the pixels
             // as changed.
             ++p.revision;
         },
         true},
        {"hidden", [&] { object("Panel").setActive(false); }, true},
        {"screen size",
         [&] {
             harness_.runtime().setScreenSize({540.0f, 900.0f});
         },
         true},
        {"colour of a clear panel", [&] { object("Clear").get<Image>()->color.r = 1.0f; }, false},
        {"text of a hidden label",
         [&] { harness_.runtime().scene().roots().back()->get<Label>()->text = "Hidden too"; },
         false},
    };
    for (const auto& c : cases) {
        const std::size_t before = renderer_.framesDrawn();
        c.apply();
        step();
        // A visible change costs exactly one frame and an invisible one none; the five further
        // steps then show that the change is not drawn again.
        EXPECT_EQ(renderer_.framesDrawn(), before + (c.visible ? 1 : 0)) << c.change;
        for (int i = 0; i < 5; ++i) {
            step();
        }
        EXPECT_EQ(renderer_.framesDrawn(), before + (c.visible ? 1 : 0))
            << c.change << ": then still";
    }
}

TEST_F(DrawnFramesTest, SkippedFramesLeaveTheFrameOnTheScreenAndInvalidateDrawsItAgain) {
    show(stillScreen);
    const Picture drawn = screen_.capture();
    const std::size_t frames = renderer_.framesDrawn();
    step();
    step();
    EXPECT_EQ(renderer_.framesDrawn(), frames);
    EXPECT_EQ(screen_.capture().rgba, drawn.rgba);
    // Nothing in the scene has changed, so only this call can cause the extra frame, and its
    // pixels must equal the first capture byte for byte.
    renderer_.invalidate();
    step();
    EXPECT_EQ(renderer_.framesDrawn(), frames + 1);
    EXPECT_EQ(screen_.capture().rgba, drawn.rgba);
}

TEST_F(DrawnFramesTest, WhatAnOpaqueFullScreenPanelCoversIsNotDrawn) {
    show(R"(<object name="Photo" anchors="0 0 1 1"><image/></object>
            <object name="Fader" anchors="0 0 1 1"><image color="#000000FF"/></object>)");
    // Read before the picture is set, so converting it at any later point shows up in the count.
    const std::size_t conversions = screen_.pictureConversions();
    object("Photo").get<Image>()->picture = picture(50, 50, {255, 255, 255}, {255, 255, 255}, 'x');
    step();
    EXPECT_EQ(screen_.pictureConversions(), conversions) << "the picture under the fader";
    EXPECT_TRUE(near(pixel(270, 480), {0, 0, 0}));
    // Once the fader lets light through, the picture is needed and converted for the first time.
    // White under half-opaque black gives 255 * 0.5, about 128.
    object("Fader").get<Image>()->color.a = 0.5f;
    step();
    EXPECT_EQ(screen_.pictureConversions(), conversions + 1);
    EXPECT_TRUE(near(pixel(270, 480), {128, 128, 128})) << pixel(270, 480);
}

// Translucent panels are drawn as copies of strips of their colour: every pixel of the panel is
// blended, none outside, whatever its size against the strips' and wherever a clip cuts it.
TEST_F(DrawnFramesTest, TranslucentPanelsBlendEveryPixelInsideAndNoneOutside) {
    const struct {
        const char* name;
        int x, y, w, h; // canvas pixels, origin top left
    } cases[] = {
        {"small", 30, 40, 7, 5},
        {"one strip", 10, 10, 512, 64},
        {"wider and taller than a strip, odd sizes", 3, 5, 531, 131},
        {"the whole screen", 0, 0, width, height},
        {"over the right and bottom edges", 400, 900, 300, 200},
    };
    for (const auto& c : cases) {
        // A fresh harness keeps the previous case's panel out of the scene. The layout places
        // panels by their centre: for "small", x 30 and width 7 become size 14 at 67, which spans
        // 60 to 74 and so pixels 30 to 36.
        RuntimeHarness harness;
        // Reference offsets from the top left; the screen is half the reference size.
        show(harness, "<object name=\"Veil\" anchor=\"0 1\" size=\"" + std::to_string(c.w * 2) +
                          " " + std::to_string(c.h * 2) + "\" at=\"" +
                          std::to_string(c.x * 2 + c.w) + " " + std::to_string(-(c.y * 2 + c.h)) +
                          "\"><image color=\"#FFFFFF80\"/></object>");
        const Picture p = screen_.capture();
        // White at 0x80, about half, over the background 16, 32, 48: (255 + 16) / 2 is about 136,
        // and likewise 144 and 152.
        const Rgba blended{136, 144, 152};
        // The last covered pixel, held to the canvas: a panel from 400 with width 300 ends at 539,
        // not 699.
        const int right = std::min(c.x + c.w, width) - 1;
        const int bottom = std::min(c.y + c.h, height) - 1;
        for (const auto& [x, y] : {std::pair{c.x, c.y},
                                   {right, c.y},
                                   {c.x, bottom},
                                   {right, bottom},
                                   {(c.x + right) / 2, (c.y + bottom) / 2}}) {
            EXPECT_TRUE(near(pixel(p, x, y), blended))
                << c.name << " at " << x << ", " << y << ": " << pixel(p, x, y);
        }
        for (const auto& [x, y] :
             {std::pair{c.x - 1, c.y}, {c.x, c.y - 1}, {right + 1, bottom}, {right, bottom + 1}}) {
            // Neighbours off the canvas are skipped, since pixel() indexes the buffer without a
            // bounds check. The whole-screen case therefore has no outside pixel to test.
            if (x >= 0 && y >= 0 && x < width && y < height) {
                // Zero tolerance, so even a faint blend one pixel outside the panel fails.
                EXPECT_TRUE(near(pixel(p, x, y), background, 0))
                    << c.name << " outside at " << x << ", " << y << ": " << pixel(p, x, y);
            }
        }
    }
}

// The view covers pixels 50 to 249 both ways, while the veil inside it is three times as large.
// The checks therefore sit on both sides of the clip's edges: 50 and 249 are blended, 49 and 250
// are untouched.
TEST_F(DrawnFramesTest, ClippedTranslucentPanelAndFadedPictureBlend) {
    show(
        R"(<object name="View" anchor="0 1" size="400 400" at="300 -300"><scroll content="Content"/>
              <object name="Content" anchors="0 0 1 1">
                <object name="Veil" anchors="-1 -1 2 2"><image color="#FFFFFF80"/></object>
              </object>
            </object>
            <object name="Photo" anchor="0 1" size="400 400" at="800 -300"><image/></object>)");
    auto* photo = object("Photo").get<Image>();
    photo->picture = picture(20, 20, {255, 255, 255}, {255, 255, 255}, 'x');
    // With a duration of zero the opacity holds from the next step. White at 0.5 gives the same
    // colour as the veil, so one expected value serves both.
    photo->crossFadeAlpha(0.5f, 0.0f);
    step();
    const Rgba blended{136, 144, 152};
    EXPECT_TRUE(near(pixel(50, 50), blended)) << pixel(50, 50);
    EXPECT_TRUE(near(pixel(249, 249), blended)) << pixel(249, 249);
    EXPECT_TRUE(near(pixel(49, 150), background, 0)) << "clipped: " << pixel(49, 150);
    EXPECT_TRUE(near(pixel(150, 250), background, 0)) << "clipped: " << pixel(150, 250);
    EXPECT_TRUE(near(pixel(400, 150), blended)) << "faded picture: " << pixel(400, 150);
}

// A list of rows taller than its view: rows outside the viewport are neither drawn nor
// rasterised, until they scroll into it.
TEST_F(DrawnFramesTest, RowsOutsideTheViewportAreNotDrawnNorRasterised) {
    // Row i spans 100 * i to 100 * (i + 1) units below the top, so 200 rows reach 20,000 units
    // down while the view shows 800. Each label has its own text, so one render cannot serve two
    // rows.
    std::string rows;
    constexpr int rowCount = 200;
    for (int i = 0; i < rowCount; ++i) {
        rows += "<object name=\"Row" + std::to_string(i) + "\" anchors=\"0 1 1 1\" offsets=\"0 " +
                std::to_string(-100 * (i + 1)) + " 0 " + std::to_string(-100 * i) +
                "\"><image color=\"#203040FF\"/><object name=\"Text" + std::to_string(i) +
                "\" anchors=\"0 0 1 1\"><label text=\"Row " + std::to_string(i) +
                "\" size=\"40\"/></object></object>";
    }
    // A view of 8 rows at the top of the screen.
    show("<object name=\"View\" anchors=\"0 1 1 1\" offsets=\"0 -800 0 0\">"
         "<scroll content=\"Content\"/><object name=\"Content\" anchors=\"0 0 1 1\">" +
         rows + "</object></object>");
    // An absolute count works here because the screen is new for this test and the background has
    // no text.
    EXPECT_EQ(screen_.textRenders(), 8u) << "the 8 rows in view";
    auto* area = object("View").get<ScrollArea>();
    area->scrollBy(50.0f * harness_.runtime().uiScale()); // half a row: a ninth shows
    step();
    // Only the row that came into view adds a render; the eight texts already made are used again,
    // row 0's included.
    EXPECT_EQ(screen_.textRenders(), 9u);
    // Half of row 0 is left, 25 pixels high, so y = 20 still lies in it. The view ends at pixel
    // 400, which leaves 430 to the background.
    EXPECT_TRUE(near(pixel(270, 20), {32, 48, 64})) << "row 0 half shown";
    EXPECT_TRUE(near(pixel(270, 430), background)) << "below the view";
}

} // namespace
} // namespace dovrel::test
