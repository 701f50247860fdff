#include "backends/sdl/PixmanStretch.hpp"

#include <cstddef>
#include <memory>
#include <pixman.h>

namespace dovrel {
namespace {

using PixmanImagePtr = std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>;

PixmanImagePtr pixmanImage(pixman_format_code_t format, int width, int height, void* pixels,
                           int pitch) {
    return {
        pixman_image_create_bits(format, width, height, static_cast<std::uint32_t*>(pixels), pitch),
        &pixman_image_unref};
}

// The part `shown` of a picture of that format stretched over `drawn` into words of the target
// format.
bool stretchBits(pixman_format_code_t from, const void* pixels, int width, int height,
                 pixman_format_code_t to, const SDL_Rect& drawn, const SDL_Rect& shown, void* out,
                 int pitch) {
    const PixmanImagePtr source =
        pixmanImage(from, width, height, const_cast<void*>(pixels), width * 4);
    const PixmanImagePtr target = pixmanImage(to, shown.w, shown.h, out, pitch);
    if (!source || !target) {
        return false;
    }
    // Target pixel centres, in the drawn rectangle, to the picture's.
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale,
                                pixman_double_to_fixed(static_cast<double>(width) / drawn.w),
                                pixman_double_to_fixed(static_cast<double>(height) / drawn.h));
    const bool same = width == drawn.w && height == drawn.h;
    if (pixman_image_set_transform(source.get(), &scale) == 0 ||
        pixman_image_set_filter(source.get(), same ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                nullptr, 0) == 0) {
        return false;
    }
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), shown.x - drawn.x,
                             shown.y - drawn.y, 0, 0, 0, 0, shown.w, shown.h);
    return true;
}

} // namespace

bool PixmanStretch::opaque(const Picture& p) {
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        if (p.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

bool PixmanStretch::toArgb(const Picture& p, std::vector<std::uint32_t>& out) {
    out.resize(p.rgba.size() / 4);
    return toArgb(p, out.data(), p.width * 4);
}

bool PixmanStretch::toArgb(const Picture& p, void* out, int pitch) {
    const std::uint8_t* in = p.rgba.data();
    std::uint32_t alphas = 0xFF;
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < p.width; ++x, in += 4) {
            row[x] = std::uint32_t{in[3]} << 24 | std::uint32_t{in[0]} << 16 |
                     std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]};
            alphas &= in[3];
        }
    }
    return alphas == 0xFF;
}

bool PixmanStretch::stretch(const std::vector<std::uint32_t>& argb, int width, int height,
                            bool opaque, const SDL_Rect& drawn, const SDL_Rect& shown, void* out,
                            int pitch) {
    // Straight alpha is interpolated like any channel, as SDL's linear stretch does: the
    // composite copies (SRC), it does not blend.
    const pixman_format_code_t kind = opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    return stretchBits(kind, argb.data(), width, height, kind, drawn, shown, out, pitch);
}

bool PixmanStretch::stretch(const Picture& picture, bool opaque, const SDL_Rect& drawn,
                            const SDL_Rect& shown, void* out, int pitch) {
    // R, G, B, A bytes are one word of pixman's a8b8g8r8 on a little-endian machine.
    constexpr bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    const pixman_format_code_t from = opaque ? (little ? PIXMAN_x8b8g8r8 : PIXMAN_r8g8b8x8)
                                             : (little ? PIXMAN_a8b8g8r8 : PIXMAN_r8g8b8a8);
    return stretchBits(from, picture.rgba.data(), picture.width, picture.height,
                       opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, drawn, shown, out, pitch);
}

} // namespace dovrel
