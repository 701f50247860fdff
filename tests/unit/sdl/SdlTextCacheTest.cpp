#include "backends/sdl/SdlTextCache.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

constexpr SDL_Color white{255, 255, 255, 255};

// A label whose value and size change every frame, as the sky view's do while the phone turns:
// what the cache holds stays a frame's worth and two megabytes, and the font sizes it opened
// are closed once no longer drawn. A text drawn in every frame is never rasterised again.
TEST(SdlTextCacheTest, TextsAndFontSizesNotDrawnLatelyAreReleased) {
    const SdlSurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888));
    const SdlRendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SdlTextCache cache(renderer.get(), FontFiles{});
    std::size_t largestFrame = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const std::string angle = "azimuth " + std::to_string(frame) + ".5°";
        const auto changing =
            cache.text(angle, 60 + frame, false, 0, SdlTextCache::Align::Left, white);
        ASSERT_NE(changing.texture, nullptr);
        ASSERT_NE(cache.text("Sky view", 40, true, 0, SdlTextCache::Align::Left, white).texture,
                  nullptr);
        largestFrame = std::max(largestFrame, static_cast<std::size_t>(changing.width) *
                                                  static_cast<std::size_t>(changing.height) * 4);
        cache.sweep();
    }
    EXPECT_LE(cache.bytesHeld(), (std::size_t{2} << 20) + 2 * largestFrame);
    EXPECT_LE(cache.fontsOpen(), 64u) << "one font a size drawn in the last 60 frames, no more";
    EXPECT_EQ(cache.renders(), 201u) << "the fixed title is rasterised once";
}

} // namespace
} // namespace dovrel
