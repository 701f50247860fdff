/*
 * Feeds finger events to the simulated phone and checks which buttons take a tap and how a scroll
 * area moves. Layouts are wrapped in a canvas holding a probe, whose shared press count tells
 * whether a button's operation ran, while scrolling is read from the area's offset. Input is given
 * between frames and takes effect in the step that follows, so the tests step after each change
 * they want seen separately. Heights count upwards from the bottom of the screen.
 */
#include "RuntimeFixture.hpp"
#include "runtime/ScrollArea.hpp"

namespace dovrel::test {
namespace {

// The screen is 1080 x 1920; "anchor=0.5 0.5 size=200 100" is the box 440..640 x 910..1010.
constexpr Vec2 centre{540.0f, 960.0f};

// The probe on the canvas is the one controller in these layouts, placed above the buttons so that
// their "Press" operation has somewhere to go.
std::string canvas(const std::string& children) {
    return R"(<object name="Canvas"><controller class="Probe"/>)" + children + "</object>";
}

struct TapCase {
    const char* name;
    const char* children;
    Vec2 at;
    int presses;
};

// Lets the test framework print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const TapCase& c) {
    return os << c.name;
}

class TapTest : public RuntimeFixture, public testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, CallsTheOperationOnlyWhenTheButtonTakesTheTouch) {
    const TapCase& c = GetParam();
    boot(canvas(c.children));
    tap(c.at);
    EXPECT_EQ(probes.presses, c.presses);
}

constexpr const char* button =
    R"(<object name="Go" anchor="0.5 0.5" size="200 100"><image/><button operation="Press"/></object>)";

// The cover is 400 square, 340..740 x 760..1160, so it lies over the whole button. Objects later
// in the layout are on top: the half-transparent cover still blocks, while the same image placed
// first does not. "NearTheEdge" is one pixel inside the left and top edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapTest,
    testing::Values(
        TapCase{"OnTheButton", button, centre, 1},
        TapCase{"NearTheEdge", button, {441.0f, 1009.0f}, 1},
        TapCase{"BesideTheButton", button, {540.0f, 1200.0f}, 0},
        TapCase{"NotInteractable", R"(<object name="Go" anchor="0.5 0.5" size="200 100">
                  <image/><button operation="Press" interactable="false"/></object>)",
                centre, 0},
        TapCase{"Hidden", R"(<object name="Go" anchor="0.5 0.5" size="200 100" active="false">
                  <image/><button operation="Press"/></object>)",
                centre, 0},
        TapCase{"ImageOnTopBlocks", R"(<object name="Go" anchor="0.5 0.5" size="200 100">
                  <image/><button operation="Press"/></object>
                  <object name="Cover" anchor="0.5 0.5" size="400 400"><image color="#00000080"/></object>)",
                centre, 0},
        TapCase{"ImageOnTopLetsTapsThrough", R"(<object name="Go" anchor="0.5 0.5" size="200 100">
                  <image/><button operation="Press"/></object>
                  <object name="Cover" anchor="0.5 0.5" size="400 400"><image touch="false"/></object>)",
                centre, 1},
        TapCase{"DisabledImageOnTop", R"(<object name="Go" anchor="0.5 0.5" size="200 100">
                  <image/><button operation="Press"/></object>
                  <object name="Cover" anchor="0.5 0.5" size="400 400"><image enabled="false"/></object>)",
                centre, 1},
        TapCase{"ImageUnderneath",
                R"(<object name="Under" anchor="0.5 0.5" size="400 400"><image/></object>
                  <object name="Go" anchor="0.5 0.5" size="200 100"><image/><button operation="Press"/></object>)",
                centre, 1},
        TapCase{"IconInsideTheButton", R"(<object name="Go" anchor="0.5 0.5" size="200 100">
                  <image/><button operation="Press"/>
                  <object name="Icon" anchor="0.5 0.5" size="50 50"><image/></object></object>)",
                centre, 1}),
    [](const testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

class TouchTest : public RuntimeFixture {
protected:
    void step() { harness.runtime().step(); }
};

TEST_F(TouchTest, ReleaseAwayFromTheButtonIsNoTap) {
    boot(canvas(button));
    input().press(0, centre);
    step();
    // 340 pixels above the centre, far outside the button, whose top is at 1010.
    input().move(0, {540.0f, 1300.0f});
    step();
    input().release(0);
    step();
    EXPECT_EQ(probes.presses, 0);

    input().press(0, centre);
    step();
    input().move(0, {540.0f, 1300.0f});
    step();
    input().move(0, centre + Vec2{5.0f, 0.0f});
    step();
    input().release(0);
    step();
    EXPECT_EQ(probes.presses, 1) << "back on the same button when the finger lifts";
}

TEST_F(TouchTest, ButtonHiddenWhileHeldIsNoTap) {
    boot(canvas(button));
    input().press(0, centre);
    step();
    object("Go").setActive(false);
    // The button is hidden before the frame that sees the finger lift. Showing it again and
    // stepping once more checks that the press was dropped, not put off.
    input().release(0);
    step();
    object("Go").setActive(true);
    step();
    EXPECT_EQ(probes.presses, 0);
}

// A 1000 x 400 viewport (y 760..1160) over four 200-high rows: the content reaches 400
// reference pixels below the viewport.
constexpr const char* list = R"(
    <object name="List" anchor="0.5 0.5" size="1000 400">
      <image color="#222222"/><scroll content="Content"/>
      <object name="Content">
        <object name="Row0" anchor="0.5 1" size="1000 200" at="0 -100"><image/><button operation="Press"/></object>
        <object name="Row1" anchor="0.5 1" size="1000 200" at="0 -300"><image/><button operation="Press"/></object>
        <object name="Row2" anchor="0.5 1" size="1000 200" at="0 -500"><image/><button operation="Press"/></object>
        <object name="Row3" anchor="0.5 1" size="1000 200" at="0 -700"><image/><button operation="Press"/></object>
      </object>
    </object>)";

class ScrollTest : public TouchTest {
protected:
    // A finger from one point through others, one frame per point, then lifted.
    void drag(std::vector<Vec2> path) {
        // The path must hold at least one point. Finger 1 is used here and finger 0 by tap, so the
        // two helpers do not share a finger.
        input().press(1, path.front());
        step();
        for (std::size_t i = 1; i < path.size(); ++i) {
            input().move(1, path[i]);
            step();
        }
        input().release(1);
        step();
    }
    // Looked up afresh on every call, so no reference outlives the object; it throws if the list
    // is gone.
    ScrollArea& scroll() { return component<ScrollArea>("List"); }
};

TEST_F(ScrollTest, DragScrollsTheContentAndIsNoTap) {
    boot(canvas(list));
    drag({{540.0f, 1060.0f}, {540.0f, 1070.0f}, {540.0f, 1150.0f}, {545.0f, 1210.0f}});
    EXPECT_EQ(probes.presses, 0);
    // 1210 - 1070 = 140: the first 10 pixels, made before the move counted as a drag, are not
    // scrolled, and the sideways drift of 5 has no effect.
    EXPECT_FLOAT_EQ(scroll().offset(), 140.0f) << "the travel once the move became a drag";
    const ScreenRect row1 = harness.runtime().screenRect(object("Row1"));
    EXPECT_FLOAT_EQ(row1.y, 760.0f + 140.0f);

    // Row1 now covers 900..1100, so this point at 1000 hits it, though Row0 held that height
    // before the scroll. Row0 has moved to 1100..1300, and 1250 lies in it but above the
    // viewport's top at 1160.
    tap({540.0f, 860.0f + 140.0f});
    EXPECT_EQ(probes.presses, 1) << "Row1, where it shows now";
    tap({540.0f, 1250.0f});
    EXPECT_EQ(probes.presses, 1) << "Row0, scrolled out of the viewport, takes no tap";
}

TEST_F(ScrollTest, ScrollStaysWithinTheContent) {
    boot(canvas(list));
    // A finger moving up raises the offset. The 1100 pixels of travel stop at 400, which is 800 of
    // rows less the viewport's 400, and the 1000 back down stop at 0.
    drag({{540.0f, 800.0f}, {540.0f, 1400.0f}, {540.0f, 1900.0f}});
    EXPECT_FLOAT_EQ(scroll().offset(), 400.0f);
    drag({{540.0f, 1100.0f}, {540.0f, 100.0f}});
    EXPECT_FLOAT_EQ(scroll().offset(), 0.0f);
    drag({{540.0f, 1100.0f}, {540.0f, 1105.0f}});
    EXPECT_FLOAT_EQ(scroll().offset(), 0.0f) << "a move within the drag threshold scrolls nothing";
    EXPECT_EQ(probes.presses, 1) << "it is a tap";
}

TEST_F(ScrollTest, ScrollAreaDestroyedMidDragIsLetGo) {
    Runtime& rt = boot(canvas(list));
    input().press(1, {540.0f, 1060.0f});
    step();
    input().move(1, {540.0f, 1100.0f});
    step();
    rt.scene().destroy(object("List"));
    step(); // frees it
    // The finger is still down after the area has been freed, so the move and the release must not
    // reach it through a pointer kept from the drag.
    input().move(1, {540.0f, 1200.0f});
    step();
    input().release(1);
    step();
    EXPECT_EQ(probes.presses, 0);
}

// The extent is kept between scrolls and measured again when the rows change, frame by frame:
// a row added below the others, one hidden, one destroyed, one moved in place.
TEST_F(ScrollTest, TheExtentFollowsTheRowsAddedRemovedAndMoved) {
    Runtime& rt = boot(canvas(list));
    // Asks for far more than there is, so the offset stops at the limit and thereby gives the
    // current extent.
    const auto bottom = [&] {
        scroll().scrollBy(10000.0f);
        return scroll().offset();
    };
    // Builds a row like those of the layout: 1000 x 200, anchored to the top centre of the
    // content, with its middle at the given height.
    const auto row = [&](const std::string& name, float at) -> SceneObject& {
        SceneObject& r = rt.scene().create(name, &object("Content"));
        r.rect.anchorMin = r.rect.anchorMax = {0.5f, 1.0f};
        r.rect.offsetMin = {-500.0f, at - 100.0f};
        r.rect.offsetMax = {500.0f, at + 100.0f};
        return r;
    };
    EXPECT_FLOAT_EQ(bottom(), 400.0f) << "four rows of 200 in a viewport of 400";

    // The new row ends 1000 below the content's top, and 1000 - 400 = 600.
    row("Row4", -900.0f);
    EXPECT_FLOAT_EQ(bottom(), 600.0f) << "a row added, in the same frame";
    step();
    EXPECT_FLOAT_EQ(bottom(), 600.0f);

    object("Row4").setActive(false);
    EXPECT_FLOAT_EQ(bottom(), 400.0f) << "the lowest row hidden";
    object("Row4").setActive(true);
    step();
    EXPECT_FLOAT_EQ(bottom(), 600.0f) << "shown again";

    rt.scene().destroy(object("Row4"));
    EXPECT_FLOAT_EQ(bottom(), 400.0f) << "destroyed, before it is freed";
    step();
    EXPECT_FLOAT_EQ(bottom(), 400.0f) << "freed";

    // Row3's lower edge goes from 800 to 1100 below the top, which leaves 700 to scroll. Its
    // rectangle is edited directly, so the area has to be told through contentMoved before it
    // measures again.
    SceneObject& last = object("Row3");
    last.rect.offsetMin.y -= 300.0f;
    last.rect.offsetMax.y -= 300.0f;
    scroll().contentMoved();
    EXPECT_FLOAT_EQ(bottom(), 700.0f) << "a row moved in place, the move told";

    // Returns to the top first, so the next reading has to travel the full extent again.
    scroll().scrollBy(-10000.0f);
    object("Content").rect.offsetMin.y -= 500.0f; // a taller content: rows anchored to its top
    EXPECT_FLOAT_EQ(bottom(), 700.0f) << "the rows do not move with the content's bottom";
}

} // namespace
} // namespace dovrel::test
