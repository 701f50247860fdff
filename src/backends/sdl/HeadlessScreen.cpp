/*
 * Joins a surface in memory, a software renderer that draws into it and the canvas that callers
 * draw on. Drawing goes through the canvas to the renderer, and capture and savePng read the
 * result straight from the surface. Both must flush the renderer first, because SDL queues draw
 * commands. The counters come from the canvas's own caches.
 */
#include "backends/sdl/HeadlessScreen.hpp"

#include "backends/sdl/ImageCodec.hpp"
#include "backends/sdl/SdlCanvas.hpp"
#include "backends/sdl/SdlHandles.hpp"

#include <stdexcept>

namespace dovrel {

// Declared in destruction order reversed: the canvas goes first, the surface last.
struct HeadlessScreen::Parts {
    SdlSurfacePtr surface;
    SdlRendererPtr renderer;
    std::unique_ptr<SdlCanvas> canvas;
};

// FontFiles is only declared in the header, so this overload supplies the empty value instead of a
// default argument there.
HeadlessScreen::HeadlessScreen(int width, int height)
    : HeadlessScreen(width, height, FontFiles{}) {}

HeadlessScreen::HeadlessScreen(int width, int height, const FontFiles& fonts)
    : parts_(std::make_unique<Parts>()) {
    // Without an alpha channel, like a window's: the software renderer blends into it about
    // twice as fast as into one with alpha.
    parts_->surface.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    // A throw here or below still frees what was made so far, because parts_ is already
    // constructed.
    if (!parts_->surface) {
        throw std::runtime_error(std::string("cannot make the screen surface: ") + SDL_GetError());
    }
    parts_->renderer.reset(SDL_CreateSoftwareRenderer(parts_->surface.get()));
    if (!parts_->renderer) {
        throw std::runtime_error(std::string("cannot make the software renderer: ") +
                                 SDL_GetError());
    }
    parts_->canvas =
        std::make_unique<SdlCanvas>(parts_->renderer.get(), fonts, parts_->surface.get());
}

// Defined here because deleting Parts needs its full type, which the header does not have.
HeadlessScreen::~HeadlessScreen() = default;

Canvas& HeadlessScreen::canvas() {
    return *parts_->canvas;
}

Picture HeadlessScreen::capture() const {
    SDL_RenderFlush(parts_->renderer.get());
    const SDL_Surface& s = *parts_->surface;
    Picture picture;
    picture.width = s.w;
    picture.height = s.h;
    picture.rgba.resize(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h) * 4);
    // Surface rows are s.pitch bytes apart and may be padded, while the picture's rows are packed.
    // The source has no alpha, so every captured pixel comes out opaque.
    SDL_ConvertPixels(s.w, s.h, s.format->format, s.pixels, s.pitch, SDL_PIXELFORMAT_RGBA32,
                      picture.rgba.data(), s.w * 4);
    return picture;
}

// Written from the screen's own pixels: a screenshot of 1080 x 1920 is not copied (8 MB).
bool HeadlessScreen::savePng(const std::string& path) const {
    SDL_RenderFlush(parts_->renderer.get());
    const SDL_Surface& s = *parts_->surface;
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN || SDL_BYTEORDER == SDL_BIG_ENDIAN);
    // An RGB888 pixel is the word 0x00RRGGBB: in memory B, G, R, unused on a little-endian
    // machine, and unused, R, G, B on a big-endian one.
    constexpr PixelBytes order =
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? PixelBytes::Bgrx : PixelBytes::Xrgb;
    return dovrel::savePng(static_cast<const std::uint8_t*>(s.pixels), s.w, s.h,
                           static_cast<std::size_t>(s.pitch), order, path);
}

std::size_t HeadlessScreen::textRenders() const {
    return parts_->canvas->texts().renders();
}

std::size_t HeadlessScreen::pictureConversions() const {
    return parts_->canvas->pictures().conversions() + parts_->canvas->livePictures().conversions();
}

} // namespace dovrel
