// A live picture (a camera frame) on the headless screen is stretched straight into the screen's
// surface: the same pixels as through a texture of its size, and no texture held.
#include "SizedPicture.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sdl/SdlCanvas.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>

namespace dovrel {
namespace {

PicturePtr cameraFrame() {
    auto p = std::make_shared<Picture>(test::sizedPicture(12, 20));
    p->live = true;
    for (int i = 0; i < p->width * p->height; ++i) {
        p->rgba.insert(p->rgba.end(), {static_cast<std::uint8_t>(i * 13),
                                       static_cast<std::uint8_t>(i * 3), 90, 255});
    }
    return p;
}

void draw(Canvas& canvas, const PicturePtr& frame) {
    canvas.begin({0, 0, 0, 255});
    canvas.fillRect({0.0f, 0.0f, 64.0f, 10.0f}, {200, 50, 50, 255}, 0.0f);
    // Past the left and bottom edges, as the sky view's camera plane.
    canvas.drawPicture(frame, {-7.0f, 6.0f, 50.0f, 90.0f}, {255, 255, 255, 255}, 0.0f, false);
    canvas.finish();
}

TEST(SdlLivePicturesTest, ALivePictureDrawnIntoTheSurfaceMatchesItsTexture) {
    const PicturePtr frame = cameraFrame();
    HeadlessScreen screen(64, 64);
    draw(screen.canvas(), frame);
    const Picture direct = screen.capture();

    // The same renderer without the surface known: through a texture of the part seen.
    SdlSurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888)};
    SdlRendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SdlCanvas canvas(renderer.get());
        draw(canvas, frame);
    }
    Picture textured;
    textured.width = 64;
    textured.height = 64;
    textured.rgba.resize(64 * 64 * 4);
    SDL_ConvertPixels(64, 64, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, textured.rgba.data(), 64 * 4);
    EXPECT_TRUE(direct.rgba == textured.rgba);
}

} // namespace
} // namespace dovrel
