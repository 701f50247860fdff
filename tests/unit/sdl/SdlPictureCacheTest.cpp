#include "backends/sdl/SdlPictureCache.hpp"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace dovrel {
namespace {

PicturePtr picture() {
    auto p = std::make_shared<Picture>();
    p->width = 16;
    p->height = 16;
    p->rgba.assign(16 * 16 * 4, 255);
    return p;
}

// The software renderer on a surface of its own: no display needed.
class SdlPictureCacheTest : public testing::Test {
protected:
    SdlSurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888)};
    SdlRendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    SdlPictureCache cache{renderer.get(), true};
};

// A map image replaced between two frames: its texture goes before its successor's is made, so
// the two (15 MB each at 1080 x 1920) are never held together.
TEST_F(SdlPictureCacheTest, AReplacedPictureIsNotHeldBesideItsSuccessor) {
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    PicturePtr shown = picture();
    ASSERT_NE(cache.texture(shown, 32, 32).texture, nullptr);
    cache.sweep();
    shown = picture();
    ASSERT_NE(cache.texture(shown, 32, 32).texture, nullptr);
    EXPECT_EQ(cache.textures(), 1u);
}

// Drawn at a new size (a zoom), the copy at the old size goes; two sizes drawn in one frame stay.
TEST_F(SdlPictureCacheTest, OnlyTheSizesDrawnInTheFrameAreKept) {
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const PicturePtr shown = picture();
    const PicturePtr other = picture();
    cache.texture(shown, 32, 32);
    cache.texture(shown, 20, 20);
    cache.texture(other, 32, 32);
    EXPECT_EQ(cache.textures(), 3u);
    cache.sweep();
    cache.texture(other, 32, 32);
    cache.texture(shown, 40, 40);
    EXPECT_EQ(cache.textures(), 2u);
    const std::size_t copies = cache.conversions();
    cache.texture(shown, 40, 40);
    EXPECT_EQ(cache.conversions(), copies) << "a size drawn again is not copied again";
}

// A picture drawn past the canvas's edges (a map plane) is held at the size of the part seen,
// with the pixels of that part of the whole stretch; drawn elsewhere, the part is made again and
// the old one released.
TEST_F(SdlPictureCacheTest, ThePartSeenIsHeldWithThePixelsOfTheWholeStretch) {
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const PicturePtr shown = picture();
    for (std::size_t i = 0; i < shown->rgba.size(); i += 4) {
        shown->rgba[i] = static_cast<std::uint8_t>(i * 7);
        shown->rgba[i + 1] = static_cast<std::uint8_t>(i / 5);
    }
    const auto pixelsOf = [](SDL_Texture* texture) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        void* pixels = nullptr;
        int pitch = 0;
        std::vector<std::uint32_t> out;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
            return std::make_pair(SDL_Rect{0, 0, w, h}, out);
        }
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(pixels) + y * pitch);
            out.insert(out.end(), row, row + w);
        }
        SDL_UnlockTexture(texture);
        return std::make_pair(SDL_Rect{0, 0, w, h}, out);
    };
    const auto [wholeSize, whole] = pixelsOf(cache.texture(shown, 40, 40).texture);
    cache.sweep();
    cache.sweep();
    const SDL_Rect part{5, 12, 20, 16};
    const auto [partSize, seen] = pixelsOf(cache.texture(shown, 40, 40, part).texture);
    ASSERT_EQ(partSize.w, part.w);
    ASSERT_EQ(partSize.h, part.h);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(part.w * part.h));
    for (int y = 0; y < part.h; ++y) {
        for (int x = 0; x < part.w; ++x) {
            ASSERT_EQ(seen[y * part.w + x] & 0xFFFFFFu,
                      whole[(part.y + y) * wholeSize.w + part.x + x] & 0xFFFFFFu)
                << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(cache.textures(), 1u) << "the whole copy, not drawn in this frame, is released";
    // Moved by a few pixels each way (the map plane settling), then back: the pixels both parts
    // share are moved, the others stretched, as the whole stretch has them.
    for (const SDL_Rect& moved : {SDL_Rect{8, 10, 20, 16}, SDL_Rect{4, 15, 20, 16}}) {
        cache.sweep();
        const auto [movedSize, again] = pixelsOf(cache.texture(shown, 40, 40, moved).texture);
        ASSERT_EQ(again.size(), static_cast<std::size_t>(moved.w * moved.h));
        for (int y = 0; y < moved.h; ++y) {
            for (int x = 0; x < moved.w; ++x) {
                ASSERT_EQ(again[y * moved.w + x] & 0xFFFFFFu,
                          whole[(moved.y + y) * wholeSize.w + moved.x + x] & 0xFFFFFFu)
                    << "moved to " << moved.x << ", " << moved.y << ": at " << x << ", " << y;
            }
        }
        EXPECT_EQ(cache.textures(), 1u) << "moved: the part seen before is not held beside it";
    }
    EXPECT_EQ(cache.texture(shown, 40, 40, SDL_Rect{30, 30, 20, 20}).texture, nullptr)
        << "a part outside the drawn rectangle";
}

} // namespace
} // namespace dovrel
