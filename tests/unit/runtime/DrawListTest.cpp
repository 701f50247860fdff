// The recorded frame: its lines and discs (two frames differ when one of them moves, widens or
// changes colour, and a replay draws them as recorded), and the pictures it does not keep alive.
#include "runtime/DrawList.hpp"

#include "RecordingCanvas.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace dovrel {
namespace {

constexpr CanvasRect whole{0.0f, 0.0f, 64.0f, 64.0f};
constexpr CanvasColor white{255, 255, 255, 255};
// Three points, 40 along x and then 30 along y; the rows that move or drop a point spell out their
// own list.
const std::vector<CanvasPoint> path{{10.0f, 10.0f}, {50.0f, 10.0f}, {50.0f, 40.0f}};

// The frame that every row is compared with. Each other row repeats these calls with one value
// changed, so a failure points at the part the comparison missed.
void drawBoth(DrawList& list) {
    list.reset(100, 100);
    list.strokePath(path, false, 3.0f, white);
    list.fillCircle({20.0f, 30.0f}, 6.0f, white);
}

TEST(DrawList, LinesAndDiscsDifferByEveryPart) {
    DrawList first;
    drawBoth(first);
    const struct {
        const char* what;
        std::function<void(DrawList&)> draw;
        bool same;
    } rows[] = {
        {"the same", drawBoth, true},
        {"a point moved",
         [](DrawList& l) {
             l.reset(100, 100);
             // The middle point's y goes from 10 to 11 while the count stays at three, so the
             // coordinates themselves have to be compared.
             l.strokePath(std::vector<CanvasPoint>{{10.0f, 10.0f}, {50.0f, 11.0f}, {50.0f, 40.0f}},
                          false, 3.0f, white);
             l.fillCircle({20.0f, 30.0f}, 6.0f, white);
         },
         false},
        {"a point fewer",
         [](DrawList& l) {
             l.reset(100, 100);
             // These two points equal the first two of the path, so a comparison that stopped at
             // the shorter list would wrongly find the frames the same.
             l.strokePath(std::vector<CanvasPoint>{{10.0f, 10.0f}, {50.0f, 10.0f}}, false, 3.0f,
                          white);
             l.fillCircle({20.0f, 30.0f}, 6.0f, white);
         },
         false},
        {"closed",
         [](DrawList& l) {
             l.reset(100, 100);
             // The points are unchanged; the flag alone adds the side from (50, 40) back to (10,
             // 10).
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
             // The line stays white, so the disc's colour alone has to tell the frames apart.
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
    // NaN is unequal to itself under ==, so comparing the coordinates as plain floats would make
    // two identical recordings differ.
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
    test::RecordingCanvas canvas(100, 100);
    list.replay(canvas);
    ASSERT_EQ(canvas.paths.size(), 1u);
    EXPECT_EQ(canvas.paths[0].points.size(), 3u);
    // The last point's y, 40, differs from the 10 of the other two, so this also catches points
    // replayed out of order.
    EXPECT_FLOAT_EQ(canvas.paths[0].points[2].y, 40.0f);
    EXPECT_FALSE(canvas.paths[0].closed);
    EXPECT_FLOAT_EQ(canvas.paths[0].width, 3.0f);
    ASSERT_EQ(canvas.circles.size(), 1u);
    EXPECT_FLOAT_EQ(canvas.circles[0].centre.x, 20.0f);
    EXPECT_FLOAT_EQ(canvas.circles[0].radius, 6.0f);
}

// The caller receives the only owning pointer, which the lifetime checks below depend on. The
// buffer holds 64 * 64 * 4 = 16384 bytes, four for each pixel.
PicturePtr mapImage() {
    auto picture = std::make_shared<Picture>();
    picture->width = 64;
    picture->height = 64;
    picture->rgba.assign(64 * 64 * 4, 255);
    return picture;
}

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
    // A weak pointer watches without owning: once the test drops its own pointer, only a share
    // held by the list could keep the picture from expiring.
    const std::weak_ptr<Picture> watched = first;
    first.reset();
    EXPECT_TRUE(watched.expired()) << "the list kept the replaced picture";

    DrawList next;
    // The temporary picture dies at the end of this statement, so both pictures are gone when the
    // frames are compared.
    recordFrame(next, mapImage());
    EXPECT_FALSE(next.sameAs(shown));

    DrawList again;
    PicturePtr kept = mapImage();
    // This picture outlives both recordings, so the two frames name one living picture at one
    // revision and must match.
    recordFrame(next, kept);
    recordFrame(again, kept);
    EXPECT_TRUE(again.sameAs(next));
    // The bytes stay as they are; only the counter moves. The earlier frame must have stored the
    // revision it was recorded with, since reading it from the shared picture at comparison time
    // would give both frames the same number.
    ++kept->revision;
    recordFrame(again, kept);
    EXPECT_FALSE(again.sameAs(next)) << "new pixels of the same picture";
}

} // namespace
} // namespace dovrel
