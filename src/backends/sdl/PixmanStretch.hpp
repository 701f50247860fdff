#pragma once

#include "backends/sdl/SdlHandles.hpp"
#include "platform/Picture.hpp"

#include <cstdint>
#include <vector>

namespace dovrel {

// Picture conversions and bilinear stretches through pixman, whose SIMD paths run several
// times faster than SDL's own (SDL_ConvertSurfaceFormat, SDL_SoftStretchLinear) and give the
// same pixels.
class PixmanStretch {
public:
    PixmanStretch() = delete;

    // A picture's pixels as pixman reads them: 0xAARRGGBB words (SDL's ARGB8888, RGB888 when
    // opaque), or a picture's own straight R, G, B, A bytes.
    struct Words {
        const std::uint32_t* argb = nullptr;
        bool opaque = false; // every pixel fully opaque
        bool rgba = false;   // R, G, B, A bytes rather than 0xAARRGGBB words
    };
    // The picture's own bytes where pixman can read them (Bgrx, or RGBA, on a little-endian
    // machine: a map is stretched with no copy of it beside), else its pixels converted into
    // `scratch`.
    static Words words(const Picture& picture, std::vector<std::uint32_t>& scratch);
    // Whether every pixel of the picture is opaque.
    static bool opaque(const Picture& picture);
    // The picture's pixels as such words into rows of pitch bytes (a texture's memory); whether
    // every pixel is opaque.
    static bool toArgb(const Picture& picture, void* out, int pitch);
    // The part `shown` of the picture (its words) stretched over `drawn`, both in target pixels,
    // shown inside drawn: shown.w x shown.h 0xAARRGGBB words at pitch bytes a row, bilinear. Edges
    // are padded, not faded. `scratch` holds the rows of a picture enlarged in height.
    static bool stretch(const Words& picture, int width, int height, const SDL_Rect& drawn,
                        const SDL_Rect& shown, void* out, int pitch,
                        std::vector<std::uint32_t>& scratch);
};

} // namespace dovrel
