#include "RenderFixture.hpp"
#include "runtime/Label.hpp"

namespace dovrel::test {
namespace {

using TextTest = RenderFixture;

// A label box of 300 x 100 pixels: [120, 420) x [150, 250).
constexpr Box labelBox{120, 150, 420, 250};

std::string boxedLabel(const std::string& attributes) {
    return R"(<object name="Title" anchor="0 1" size="600 200" at="540 -400"><label )" +
           attributes + "/></object>";
}

TEST_F(TextTest, LabelInksOnlyInsideItsBox) {
    show(boxedLabel(R"(text="Hello °é" size="80" color="#FFFFFF" align="center")"));
    const Box ink = inked();
    ASSERT_LT(ink.x0, ink.x1) << "nothing drawn";
    EXPECT_GE(ink.x0, labelBox.x0);
    EXPECT_LE(ink.x1, labelBox.x1);
    EXPECT_GE(ink.y0, labelBox.y0);
    EXPECT_LE(ink.y1, labelBox.y1);
    EXPECT_GT(ink.x1 - ink.x0, 100) << ink;
    EXPECT_GT(ink.y1 - ink.y0, 25) << ink;
    // Glyph cores are the label's colour.
    const Picture frame = screen_.capture();
    int brightest = 0;
    for (int y = ink.y0; y < ink.y1; ++y) {
        for (int x = ink.x0; x < ink.x1; ++x) {
            brightest = std::max(brightest, pixel(frame, x, y).r);
        }
    }
    EXPECT_GE(brightest, 250);
}

// A text above 200 pixels (a sky view label close to its camera) is rasterised at 200 and
// scaled up as it is drawn: it inks at its own size, twice that of a text of 200.
TEST_F(TextTest, ALargeTextIsDrawnAtItsOwnSize) {
    const auto inkOf = [&](float size) {
        Canvas& canvas = screen_.canvas();
        canvas.begin(CanvasColor{16, 32, 48, 255}); // the background
        TextStyle style;
        style.size = size;
        style.wrap = false;
        style.alignX = 0.5f;
        style.alignY = 0.5f;
        canvas.drawText("H", style, CanvasRect{20.0f, 20.0f, 500.0f, 900.0f},
                        CanvasColor{255, 255, 255, 255}, 0.0f);
        canvas.finish();
        return inked();
    };
    const Box drawn = inkOf(200.0f);
    const Box large = inkOf(400.0f);
    ASSERT_LT(drawn.x0, drawn.x1) << "nothing drawn";
    ASSERT_LT(large.x0, large.x1) << "nothing drawn";
    const float heightRatio =
        static_cast<float>(large.y1 - large.y0) / static_cast<float>(drawn.y1 - drawn.y0);
    const float widthRatio =
        static_cast<float>(large.x1 - large.x0) / static_cast<float>(drawn.x1 - drawn.x0);
    EXPECT_NEAR(heightRatio, 2.0f, 0.1f) << drawn << " " << large;
    EXPECT_NEAR(widthRatio, 2.0f, 0.1f) << drawn << " " << large;
}

TEST_F(TextTest, CaptionOfAButtonThatCannotBePressedIsDimmed) {
    const struct {
        const char* interactable;
        int brightestAtLeast;
        int brightestAtMost;
    } cases[] = {{"true", 250, 255}, {"false", 80, 140}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interactable);
        RuntimeHarness harness;
        show(harness,
             std::string(R"(<object name="Button" anchor="0 1" size="600 200" at="540 -400">)") +
                 R"(<button interactable=")" + c.interactable + R"("/>)" +
                 R"(<object name="Caption" anchors="0 0 1 1"><label text="OK" size="80")" +
                 R"( color="#FFFFFF" align="center"/></object></object>)");
        const Box ink = inked();
        ASSERT_LT(ink.x0, ink.x1) << "nothing drawn";
        const Picture frame = screen_.capture();
        int brightest = 0;
        for (int y = ink.y0; y < ink.y1; ++y) {
            for (int x = ink.x0; x < ink.x1; ++x) {
                brightest = std::max(brightest, pixel(frame, x, y).r);
            }
        }
        EXPECT_GE(brightest, c.brightestAtLeast);
        EXPECT_LE(brightest, c.brightestAtMost);
    }
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsBox) {
    const struct {
        const char* align;
        const char* valign;
        float x; // where the ink sits across the box: 0 left edge, 0.5 centre, 1 right edge
        float y;
    } cases[] = {
        {"left", "top", 0.0f, 0.0f},
        {"center", "middle", 0.5f, 0.5f},
        {"right", "bottom", 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.align) + " " + c.valign);
        RuntimeHarness harness;
        show(harness, boxedLabel(std::string(R"(text="Hi" size="60" color="#FFFFFF" align=")") +
                                 c.align + R"(" valign=")" + c.valign + R"(")"));
        const Box ink = inked();
        ASSERT_LT(ink.x0, ink.x1);
        const float freeX = static_cast<float>((labelBox.x1 - labelBox.x0) - (ink.x1 - ink.x0));
        const float freeY = static_cast<float>((labelBox.y1 - labelBox.y0) - (ink.y1 - ink.y0));
        EXPECT_NEAR(static_cast<float>(ink.x0 - labelBox.x0), freeX * c.x, 8.0f) << ink;
        EXPECT_NEAR(static_cast<float>(ink.y0 - labelBox.y0), freeY * c.y, 12.0f) << ink;
    }
}

TEST_F(TextTest, WrapBreaksLinesAtTheBoxWidth) {
    // A 100 x 200 pixel box at [220, 320) x [300, 500).
    const std::string text = R"(text="one two three four five six" size="40" color="#FFFFFF")";
    auto layout = [&](const char* wrap) {
        return R"(<object name="Body" anchor="0 1" size="200 400" at="540 -800"><label )" + text +
               " wrap=\"" + wrap + "\"/></object>";
    };
    show(layout("true"));
    const Box wrapped = inked();
    EXPECT_GE(wrapped.x0, 220);
    EXPECT_LE(wrapped.x1, 320);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 60) << "at least three lines: " << wrapped;

    object("Body").get<Label>()->wrap = false;
    step();
    const Box single = inked();
    EXPECT_GT(single.x1 - single.x0, 150) << "one line overflows the box: " << single;
    EXPECT_LT(single.y1 - single.y0, 30) << single;
}

TEST_F(TextTest, UnchangedTextIsRenderedOnce) {
    show(
        R"(<object name="A" anchor="0 1" size="600 100" at="400 -200"><label text="Same" size="50"/></object>
            <object name="B" anchor="0 1" size="600 100" at="400 -400"><label text="Same" size="50"/></object>)");
    EXPECT_EQ(screen_.textRenders(), 1u);
    for (int i = 0; i < 5; ++i) {
        step();
    }
    EXPECT_EQ(screen_.textRenders(), 1u);
    object("B").get<Label>()->crossFadeAlpha(0.5f, 0.0f);
    step();
    EXPECT_EQ(screen_.textRenders(), 1u) << "an opacity change only modulates";
    object("B").get<Label>()->color = Color{1.0f, 0.0f, 0.0f, 1.0f};
    step();
    EXPECT_EQ(screen_.textRenders(), 2u) << "drawn in its new colour";
    object("B").get<Label>()->text = "Other";
    step();
    step();
    EXPECT_EQ(screen_.textRenders(), 3u);
}

TEST_F(TextTest, Label3DStandsWhereThePerspectiveCameraSeesIt) {
    show(R"(<object name="SkyCamera"><camera projection="perspective" fov="60"/></object>
            <object name="Marker" position="0 0 100"><label3d text="SAT" size="40"/></object>)");
    const Box far = inked();
    ASSERT_LT(far.x0, far.x1);
    EXPECT_NEAR((far.x0 + far.x1) / 2, width / 2, 4) << far;
    EXPECT_NEAR((far.y0 + far.y1) / 2, height / 2, 6) << far;

    object("Marker").localPosition = {0.0f, 0.0f, 50.0f}; // twice nearer: twice the size
    step();
    const Box near = inked();
    EXPECT_NEAR(static_cast<float>(near.x1 - near.x0), 2.0f * static_cast<float>(far.x1 - far.x0),
                4.0f);

    object("Marker").localPosition = {0.0f, 0.0f, -100.0f}; // behind the camera
    step();
    const Box none = inked();
    EXPECT_GE(none.x0, none.x1) << none;
}

// A marker far beside the view's direction stands off the screen however large it would be
// drawn: it is neither rasterised nor handed to the canvas. One whose text reaches into the
// view from beyond an edge is drawn.
TEST_F(TextTest, Label3DBesideTheViewIsNotRasterised) {
    show(R"(<object name="SkyCamera"><camera projection="perspective" fov="60"/></object>
            <object name="Marker" position="100 0 10"><label3d text="SATELLITE" size="40"/></object>)");
    EXPECT_EQ(screen_.textRenders(), 0u) << "a 200-pixel text thousands of pixels off the screen";
    object("Marker").localPosition = {100.0f, 0.0f, 1.0f}; // beyond the canvas's largest text
    step();
    EXPECT_EQ(screen_.textRenders(), 0u);

    // Its centre 30 pixels beyond the right edge: the text's left half shows.
    object("Marker").localPosition = {36.08f, 0.0f, 100.0f};
    step();
    const Box edge = inked();
    ASSERT_LT(edge.x0, edge.x1) << "nothing drawn";
    EXPECT_EQ(edge.x1, width);
    EXPECT_EQ(screen_.textRenders(), 1u);
}

// A 3D label close to the camera is large; wholly off the canvas it is not rasterised, while
// one whose centre is off the canvas but whose text reaches in is drawn.
TEST_F(TextTest, Label3DWhollyOffTheCanvasIsNotRasterised) {
    // At 100 ahead, the half-width of the view is 100 tan 30 x 540 / 960 = 32.5: x = 60 is 228
    // pixels past the right edge, x = 33.7 is 10 pixels past it.
    show(R"(<object name="SkyCamera"><camera projection="perspective" fov="60"/></object>
            <object name="Marker" position="60 0 100"><label3d text="SAT" size="40"/></object>)");
    EXPECT_EQ(screen_.textRenders(), 0u);
    EXPECT_GE(inked().x0, inked().x1) << inked();

    object("Marker").localPosition = {33.7f, 0.0f, 100.0f};
    object("Marker").get<Label3D>()->text = "A SATELLITE WITH A LONG NAME";
    step();
    EXPECT_EQ(screen_.textRenders(), 1u);
    const Box reaching = inked();
    EXPECT_GE(reaching.x1, width - 2) << "to the edge: " << reaching;
    EXPECT_LT(reaching.x0, width - 50) << reaching;
}

} // namespace
} // namespace dovrel::test
