#include "backends/sdl/SdlPictureCache.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>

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

} // namespace
} // namespace dovrel
