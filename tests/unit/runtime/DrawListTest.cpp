// The recorded frame: its lines and discs (two frames differ when one of them moves, widens or
// changes colour, and a replay draws them as recorded), and the pictures it does not keep alive.
#include "runtime/DrawList.hpp"

#include "RecordingCanvas.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace dovrel {
namespace {

// Matches the 64 x 64 canvas that recordFrame resets to, so the recorded picture fills the frame.
constexpr CanvasRect whole{0.0f, 0.0f, 64.0f, 64.0f};
constexpr CanvasColor white{255, 255, 255, 255};
// An open path of three points that every row of the comparison below starts from; the replay test
// reads its last y, 40.
const std::vector<CanvasPoint> path{{10.0f, 10.0f}, {50.0f, 10.0f}, {50.0f, 40.0f}};

// The reference recording: one line, then one disc, on a list first reset to 100 x 100. Each
// differing row below repeats these calls with a single argument changed.
void drawBoth(DrawList& list) {
    list.reset(100, 100);
    list.strokePath(path, false, 3.0f, white);
    list.fillCircle({20.0f, 30.0f}, 6.0f, white);
}

TEST(DrawList, LinesAndDiscsDifferByEveryPart) {
    DrawList first;
    drawBoth(first);
    // As a row changes just one thing against the reference, a failure names the very part that
    // sameAs overlooked. The first row records the reference again, which shows that two separate
    // lists with equal contents do compare equal.
    const struct {
        const char* what;
        std::function<void(DrawList&)> draw;
        bool same;
    } rows[] = {
        {"the same", drawBoth, true},
        {"a point moved",
         [](DrawList& l) {
             l.reset(100, 100);
             l.strokePath(std::vector<CanvasPoint>{{10.0f, 10.0f}, {50.0f, 11.0f}, {50.0f, 40.0f}},
                          false, 3.0f, white);
             l.fillCircle({20.0f, 30.0f}, 6.0f, white);
         },
         false},
        {"a point fewer",
         [](DrawList& l) {
             // These two points are the beginning of the reference path, so comparing only the
             // points both paths have would find no difference; the number of points has to count
             // too.
             l.reset(100, 100);
             l.strokePath(std::vector<CanvasPoint>{{10.0f, 10.0f}, {50.0f, 10.0f}}, false, 3.0f,
                          white);
             l.fillCircle({20.0f, 30.0f}, 6.0f, white);
         },
         false},
        {"closed",
         [](DrawList& l) {
             // The points are untouched here; only the flag that joins the last one back to the
             // first differs.
             l.reset(100, 100);
             l.strokePath(path, true, 3.0f, white);
             l.fillCircle({20.0f, 30.0f}, 6.0f, white);
         },
         false},
        {"wider",
         [](DrawList& l) {
             l.reset(100, 100);
             l.strokePath(path, false, 4.0f, white);
             l.fillCircle({20.0f, 30.0f}, 6.0f, white);
         },
         false},
        {"a disc moved",
         [](DrawList& l) {
             l.reset(100, 100);
             l.strokePath(path, false, 3.0f, white);
             l.fillCircle({21.0f, 30.0f}, 6.0f, white);
         },
         false},
        {"a larger disc",
         [](DrawList& l) {
             l.reset(100, 100);
             l.strokePath(path, false, 3.0f, white);
             l.fillCircle({20.0f, 30.0f}, 7.0f, white);
         },
         false},
        {"another colour",
         [](DrawList& l) {
             l.reset(100, 100);
             l.strokePath(path, false, 3.0f, white);
             // Only the disc's colour changes and the line stays white, so the colour has to be
             // compared for each call.
             l.fillCircle({20.0f, 30.0f}, 6.0f, CanvasColor{255, 0, 0, 255});
         },
         false},
    };
    for (const auto& row : rows) {
        DrawList second;
        row.draw(second);
        EXPECT_EQ(first.sameAs(second), row.same) << row.what;
    }
}

TEST(DrawList, ALineRefusedEveryFrameIsStillTheSameLine) {
    // NaN is unequal to itself, so a plain float comparison of the points would call these two
    // identical recordings different in every frame.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DrawList a;
    DrawList b;
    for (DrawList* l : {&a, &b}) {
        l->reset(100, 100);
        l->strokePath(std::vector<CanvasPoint>{{nan, 0.0f}, {1.0f, 1.0f}}, false, 2.0f, white);
    }
    EXPECT_TRUE(a.sameAs(b));
}

TEST(DrawList, ReplayDrawsTheLinesAndDiscsAsRecorded) {
    DrawList list;
    drawBoth(list);
    // The canvas has the size the list was reset to, 100 x 100.
    test::RecordingCanvas canvas(100, 100);
    list.replay(canvas);
    ASSERT_EQ(canvas.paths.size(), 1u);
    EXPECT_EQ(canvas.paths[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(canvas.paths[0].points[2].y, 40.0f);
    EXPECT_FALSE(canvas.paths[0].closed);
    EXPECT_FLOAT_EQ(canvas.paths[0].width, 3.0f);
    ASSERT_EQ(canvas.circles.size(), 1u);
    EXPECT_FLOAT_EQ(canvas.circles[0].centre.x, 20.0f);
    EXPECT_FLOAT_EQ(canvas.circles[0].radius, 6.0f);
}

// Each call makes a separate picture whose only owner is the returned pointer. Its 64 * 64 * 4 =
// 16384 bytes are all 255.
PicturePtr mapImage() {
    auto picture = std::make_shared<Picture>();
    picture->width = 64;
    picture->height = 64;
    picture->rgba.assign(64 * 64 * 4, 255);
    return picture;
}

// Starting with reset lets one list be recorded again and again, as the test below does with two
// of its lists.
void recordFrame(DrawList& list, const PicturePtr& picture) {
    list.reset(64, 64);
    list.begin(CanvasColor{0, 0, 0, 255});
    list.drawPicture(picture, whole, white, 0.0f, false);
    list.finish();
}

// The frame shown keeps no picture alive: a map image replaced after it was drawn is freed at
// once, and the next frame, with its successor (often made at the same address, at the same
// revision), is still another frame.
TEST(DrawListTest, AFrameKeepsNoPictureAliveAndAGonePictureIsNeverTheSameAsANewOne) {
    DrawList shown;
    PicturePtr first = mapImage();
    recordFrame(shown, first);
    // A weak pointer watches without owning, so once first is reset only the list could still hold
    // the picture.
    const std::weak_ptr<Picture> watched = first;
    first.reset();
    EXPECT_TRUE(watched.expired()) << "the list kept the replaced picture";

    DrawList next;
    // The temporary picture dies at the end of this statement, so both lists now refer to pictures
    // that are gone, and they must still compare as different.
    recordFrame(next, mapImage());
    EXPECT_FALSE(next.sameAs(shown));

    DrawList again;
    PicturePtr kept = mapImage();
    recordFrame(next, kept);
    recordFrame(again, kept);
    EXPECT_TRUE(again.sameAs(next));
    // Only the revision number rises; the bytes stay as they were. The list next was recorded
    // before this, so it has to have stored the revision of that moment: reading it from the
    // living picture would make both frames look the same.
    ++kept->revision;
    recordFrame(again, kept);
    EXPECT_FALSE(again.sameAs(next)) << "new pixels of the same picture";
}

// The part of a frame that changed: where a moved or turned picture, a fill or a disc was and
// is; the whole canvas when a text, the call count or the clear colour changed, or the change is
// large.
TEST(DrawListTest, TheChangedAreaCoversWhatMovedAndIsWholeWhenItCannotBeBounded) {
    // Held for the whole test, so that a picture that has gone cannot be the reason two of these
    // frames differ.
    const PicturePtr picture = std::make_shared<Picture>();
    // Builds the same four calls each time; the parameters vary the picture's x, its angle, the
    // text and the number of calls, so every check below can change one of them alone.
    const auto frame = [&](float x, float angle, const char* text, bool extra) {
        auto list = std::make_unique<DrawList>();
        list->reset(200, 200);
        list->fillRect({0.0f, 0.0f, 200.0f, 200.0f}, {10, 10, 10, 255}, 0.0f);
        list->drawPicture(picture, {x, 50.0f, 20.0f, 10.0f}, white, angle, false);
        list->drawText(text, TextStyle{}, {0.0f, 150.0f, 200.0f, 40.0f}, white, 0.0f);
        list->fillCircle({150.0f, 30.0f}, 5.0f, white);
        if (extra) {
            // Covers just 25 of the 40000 pixels, so a whole-canvas answer comes from the
            // additional call and not from the size of the change.
            list->fillRect({0.0f, 0.0f, 5.0f, 5.0f}, white, 0.0f);
        }
        return list;
    };
    const auto before = frame(20.0f, 0.0f, "a", false);
    // True when r lies within area; shared edges count as covered.
    const auto covers = [](const CanvasRect& area, const CanvasRect& r) {
        return area.x <= r.x && area.y <= r.y && area.x + area.width >= r.x + r.width &&
               area.y + area.height >= r.y + r.height;
    };
    // The picture is 20 wide and moves from x = 20 to x = 40, so old and new places together span
    // 20 to 60: 40 x 10 = 400 pixels. The limit of 1600 leaves room for a margin.
    const auto moved = frame(40.0f, 0.0f, "a", false)->changedArea(*before);
    ASSERT_TRUE(moved.has_value());
    EXPECT_TRUE(covers(*moved, {20.0f, 50.0f, 40.0f, 10.0f})) << "where it was and where it is";
    EXPECT_LT(moved->width * moved->height, 40.0f * 40.0f) << "and not much more";
    // Turned about its centre (30, 55): inside the circle through its corners.
    const auto turned = frame(20.0f, 45.0f, "a", false)->changedArea(*before);
    ASSERT_TRUE(turned.has_value());
    // Half the diagonal of the 20 x 10 picture, about 11.18, so the square checked runs from about
    // 18.82 to 41.18 across and 43.82 to 66.18 down.
    const float r = 0.5f * std::hypot(20.0f, 10.0f);
    EXPECT_TRUE(covers(*turned, {30.0f - r, 55.0f - r, 2.0f * r, 2.0f * r}));
    const auto same = frame(20.0f, 0.0f, "a", false)->changedArea(*before);
    // An unchanged frame gives an area of size zero, while an empty optional stands for the whole
    // canvas; the two must not be confused.
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->width * same->height, 0.0f) << "nothing changed";
    EXPECT_FALSE(frame(20.0f, 0.0f, "b", false)->changedArea(*before)) << "a text changed";
    EXPECT_FALSE(frame(20.0f, 0.0f, "a", true)->changedArea(*before)) << "a call more";
    EXPECT_FALSE(frame(20.0f, 0.0f, "a", false)->changedArea(DrawList{})) << "another size";
    // One fill in each list, so the call counts match and the extent alone decides: old and new
    // together cover 160 x 150 = 24000 of 40000 pixels, or 60 percent.
    DrawList panel;
    panel.reset(200, 200);
    panel.fillRect({0.0f, 0.0f, 150.0f, 150.0f}, white, 0.0f);
    DrawList panelMoved;
    panelMoved.reset(200, 200);
    panelMoved.fillRect({10.0f, 0.0f, 150.0f, 150.0f}, white, 0.0f);
    EXPECT_FALSE(panelMoved.changedArea(panel)) << "past half the canvas: whole";
}

} // namespace
} // namespace dovrel
