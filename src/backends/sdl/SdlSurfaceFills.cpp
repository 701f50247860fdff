/*
 * Blends translucent rectangles directly into an SDL surface through a pixman image that shares
 * its pixels. The constructor makes the image once, or leaves it null for a surface of another
 * format or one that must be locked. fill then clips, flushes the renderer and blends, in that
 * order.
 */
#include "backends/sdl/SdlSurfaceFills.hpp"

namespace dovrel {
namespace {

pixman_image_t* imageOf(SDL_Surface* surface) {
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        SDL_MUSTLOCK(surface)) {
        return nullptr;
    }
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, surface->w, surface->h,
                                    static_cast<std::uint32_t*>(surface->pixels), surface->pitch);
}

// A channel of 8 bits premultiplied by alpha, as pixman's 16-bit colours are.
std::uint16_t premultiplied(Uint8 channel, Uint8 alpha) {
    // Channel 128 at alpha 128 gives 64 in 8 bits; times 257 that is 16448, and 255 at full alpha
    // reaches 65535.
    return static_cast<std::uint16_t>((channel * alpha + 127) / 255 * 257);
}

} // namespace

SdlSurfaceFills::SdlSurfaceFills(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), image_(imageOf(surface), &pixman_image_unref) {}

bool SdlSurfaceFills::fill(const SDL_Rect& rect, SDL_Color color) {
    if (!image_) {
        return false;
    }
    SDL_Rect area{0, 0, surface_->w, surface_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) {
            return true; // nothing shows
        }
    }
    SDL_Rect shown{};
    // Clipping to the surface also keeps x and y from being negative before they are narrowed to
    // 16 bits.
    if (!SDL_IntersectRect(&rect, &area, &shown)) {
        return true;
    }
    SDL_RenderFlush(renderer_); // what the renderer holds back lies under the fill
    const pixman_color_t c{premultiplied(color.r, color.a), premultiplied(color.g, color.a),
                           premultiplied(color.b, color.a),
                           static_cast<std::uint16_t>(color.a * 257)};
    const pixman_rectangle16_t r{
        static_cast<std::int16_t>(shown.x), static_cast<std::int16_t>(shown.y),
        static_cast<std::uint16_t>(shown.w), static_cast<std::uint16_t>(shown.h)};
    return pixman_image_fill_rectangles(PIXMAN_OP_OVER, image_.get(), &c, 1, &r) != 0;
}

} // namespace dovrel
