#pragma once

#include "backends/sdl/SdlHandles.hpp"

#include <memory>
#include <pixman.h>

namespace dovrel {

// Translucent fills blended by pixman straight into the surface a software renderer draws on:
// its SIMD paths blend a full 1080 x 1920 screen in about 0.7 ms, where the renderer takes 2 ms
// even through opaque strips (SdlFillStrips). Only for a surface of 32-bit pixels without
// alpha (SDL's RGB888, pixman's x8r8g8b8).
class SdlSurfaceFills {
public:
    // The renderer draws on the surface; both outlive this.
    SdlSurfaceFills(SDL_Renderer* renderer, SDL_Surface* surface);

    // Fills the rectangle (clipped to the renderer's clip) with the colour at its alpha, blended;
    // false when the surface is not one this can blend into.
    bool fill(const SDL_Rect& rect, SDL_Color color);

private:
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)> image_;
};

} // namespace dovrel
