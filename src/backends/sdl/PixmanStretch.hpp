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

    // The picture's straight RGBA bytes as 0xAARRGGBB words (SDL's ARGB8888, RGB888 when
    // opaque); whether every pixel is opaque.
    static bool toArgb(const Picture& picture, std::vector<std::uint32_t>& out);
    // The same into rows of pitch bytes (a texture's memory).
    static bool toArgb(const Picture& picture, void* out, int pitch);
    // The part `shown` of the picture (its words from toArgb) stretched over `drawn`, both in
    // target pixels, shown inside drawn: shown.w x shown.h words at pitch bytes a row. Edges
    // are padded, not faded.
    static bool stretch(const std::vector<std::uint32_t>& argb, int width, int height, bool opaque,
                        const SDL_Rect& drawn, const SDL_Rect& shown, void* out, int pitch);
    // The same from the picture's own RGBA bytes, with no copy of them, into 0xAARRGGBB words
    // (0xFFRRGGBB when opaque).
    static bool stretch(const Picture& picture, bool opaque, const SDL_Rect& drawn,
                        const SDL_Rect& shown, void* out, int pitch);
    // Whether every pixel of the picture is opaque.
    static bool opaque(const Picture& picture);
};

} // namespace dovrel
