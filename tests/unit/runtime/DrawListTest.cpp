#include "runtime/DrawList.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace dovrel {
namespace {

constexpr CanvasRect whole{0.0f, 0.0f, 64.0f, 64.0f};
constexpr CanvasColor white{255, 255, 255, 255};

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
    const std::weak_ptr<Picture> watched = first;
    first.reset();
    EXPECT_TRUE(watched.expired()) << "the list kept the replaced picture";

    DrawList next;
    recordFrame(next, mapImage());
    EXPECT_FALSE(next.sameAs(shown));

    DrawList again;
    PicturePtr kept = mapImage();
    recordFrame(next, kept);
    recordFrame(again, kept);
    EXPECT_TRUE(again.sameAs(next));
    ++kept->revision;
    recordFrame(again, kept);
    EXPECT_FALSE(again.sameAs(next)) << "new pixels of the same picture";
}

} // namespace
} // namespace dovrel
