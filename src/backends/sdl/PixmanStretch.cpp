#include "backends/sdl/PixmanStretch.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <pixman.h>

namespace dovrel {
namespace {

using PixmanImagePtr = std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>;

// The pixels are not copied, so they must outlive the image. pitch is in bytes and must be a
// multiple of 4; pixman returns null otherwise.
PixmanImagePtr pixmanImage(pixman_format_code_t format, int width, int height, void* pixels,
                           int pitch) {
    return {
        pixman_image_create_bits(format, width, height, static_cast<std::uint32_t*>(pixels), pitch),
        &pixman_image_unref};
}

// Whether the picture's bytes are the screen's 32-bit words as they stand.
bool screenWords(const Picture& p) {
    return p.format == PixelFormat::Bgrx && std::endian::native == std::endian::little;
}

// Bytes of two rows mixed, weight 1 to 255 of 256 towards the second, rounded down as pixman's
// and SDL's stretches round.
void blendRows(const std::uint8_t* __restrict first, const std::uint8_t* __restrict second,
               unsigned weight, std::size_t bytes, std::uint8_t* __restrict out) {
    const auto w = static_cast<std::uint16_t>(weight);
    const auto keep = static_cast<std::uint16_t>(256 - weight);
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>((first[i] * keep + second[i] * w) >> 8);
    }
}

// Straight R, G, B, A bytes as 0xAARRGGBB words: pixman has fast bilinear paths for these and
// none for its a8b8g8r8, which it reads through a generic path several times slower.
void rgbaToArgb(const std::uint32_t* rgba, std::size_t count, std::uint32_t* out) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(rgba);
    for (std::size_t i = 0; i < count; ++i, in += 4) {
        out[i] = std::uint32_t{in[3]} << 24 | std::uint32_t{in[0]} << 16 |
                 std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]};
    }
}

// The part of a picture of width x height stretched over drawnWidth x drawnHeight, from
// (x, y) of the stretched picture, outWidth x outHeight words at pitch bytes a row.
bool bilinear(const PixmanStretch::Words& picture, int width, int height, int drawnWidth,
              int drawnHeight, int x, int y, int outWidth, int outHeight, void* out, int pitch) {
    // Straight alpha is interpolated like any channel, as SDL's linear stretch does: the
    // composite copies (SRC), it does not blend. R, G, B, A bytes are pixman's a8b8g8r8 words on
    // a little-endian machine.
    const pixman_format_code_t kind = picture.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    const pixman_format_code_t from = !picture.rgba    ? kind
                                      : picture.opaque ? PIXMAN_x8b8g8r8
                                                       : PIXMAN_a8b8g8r8;
    // pixman only reads a source image.
    const PixmanImagePtr source =
        pixmanImage(from, width, height, const_cast<std::uint32_t*>(picture.argb), width * 4);
    const PixmanImagePtr target = pixmanImage(kind, outWidth, outHeight, out, pitch);
    if (!source || !target) {
        return false;
    }
    // Target pixel centres, in the drawn rectangle, to the picture's.
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale,
                                pixman_double_to_fixed(static_cast<double>(width) / drawnWidth),
                                pixman_double_to_fixed(static_cast<double>(height) / drawnHeight));
    const bool same = width == drawnWidth && height == drawnHeight;
    if (pixman_image_set_transform(source.get(), &scale) == 0 ||
        pixman_image_set_filter(source.get(), same ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                nullptr, 0) == 0) {
        return false;
    }
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), x, y, 0, 0, 0, 0,
                             outWidth, outHeight);
    return true;
}

} // namespace

bool PixmanStretch::opaque(const Picture& p) {
    if (p.format == PixelFormat::Bgrx) {
        return true;
    }
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        if (p.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

PixmanStretch::Words PixmanStretch::words(const Picture& p, std::vector<std::uint32_t>& scratch) {
    if (screenWords(p)) {
        return {reinterpret_cast<const std::uint32_t*>(p.rgba.data()), true};
    }
    if (p.format == PixelFormat::Rgba && std::endian::native == std::endian::little) {
        return {reinterpret_cast<const std::uint32_t*>(p.rgba.data()), opaque(p), true};
    }
    scratch.resize(p.rgba.size() / 4);
    const bool opaque = toArgb(p, scratch.data(), p.width * 4);
    return {scratch.data(), opaque};
}

bool PixmanStretch::toArgb(const Picture& p, void* out, int pitch) {
    const std::uint8_t* in = p.rgba.data();
    const auto rowBytes = static_cast<std::size_t>(p.width) * 4;
    if (screenWords(p)) {
        for (int y = 0; y < p.height; ++y, in += rowBytes) {
            std::memcpy(static_cast<std::uint8_t*>(out) + static_cast<std::ptrdiff_t>(y) * pitch,
                        in, rowBytes);
        }
        return true;
    }
    const auto [r, g, b] = rgbOffsets(p.format);
    const bool opaqueFormat = p.format == PixelFormat::Bgrx;
    std::uint32_t alphas = 0xFF;
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < p.width; ++x, in += 4) {
            const std::uint32_t alpha = opaqueFormat ? 0xFF : in[3];
            row[x] = alpha << 24 | std::uint32_t{in[r]} << 16 | std::uint32_t{in[g]} << 8 |
                     std::uint32_t{in[b]};
            alphas &= alpha;
        }
    }
    return alphas == 0xFF;
}

bool PixmanStretch::stretch(const Words& picture, int width, int height, const SDL_Rect& drawn,
                            const SDL_Rect& shown, void* out, int pitch,
                            std::vector<std::uint32_t>& scratch) {
    if (drawn.h <= height) {
        return bilinear(picture, width, height, drawn.w, drawn.h, shown.x - drawn.x,
                        shown.y - drawn.y, shown.w, shown.h, out, pitch);
    }
    // Enlarged in height: each source row shown is widened once, then every target row is
    // blended from the two rows around it. pixman's bilinear path works out both directions
    // for every target pixel; this costs one widening a source row and a blend a target row
    // that the compiler vectorises: a third to a half less for a camera picture filling a
    // screen.
    const double step = static_cast<double>(height) / drawn.h;
    const auto rowAt = [&](int y) { return (y + shown.y - drawn.y + 0.5) * step - 0.5; };
    const int first = std::clamp(static_cast<int>(std::floor(rowAt(0))), 0, height - 1);
    const int last =
        std::clamp(static_cast<int>(std::floor(rowAt(shown.h - 1))) + 1, 0, height - 1);
    const int rows = last - first + 1;
    scratch.resize(static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(rows));
    Words band = picture;
    band.argb += static_cast<std::ptrdiff_t>(first) * width;
    // Only the rows widened are converted: no copy of the whole picture beside it.
    std::vector<std::uint32_t> converted;
    if (band.rgba) {
        converted.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
        rgbaToArgb(band.argb, converted.size(), converted.data());
        band = {converted.data(), band.opaque, false};
    }
    if (!bilinear(band, width, rows, drawn.w, rows, shown.x - drawn.x, 0, shown.w, rows,
                  scratch.data(), shown.w * 4)) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(shown.w) * 4;
    const auto* wide = reinterpret_cast<const std::uint8_t*>(scratch.data());
    for (int y = 0; y < shown.h; ++y) {
        const double at = std::clamp(rowAt(y), 0.0, static_cast<double>(height - 1));
        const int above = std::min(static_cast<int>(at), height - 1);
        const auto weight = static_cast<unsigned>(std::lround((at - above) * 256.0));
        auto* target = static_cast<std::uint8_t*>(out) + static_cast<std::ptrdiff_t>(y) * pitch;
        const std::uint8_t* a = wide + static_cast<std::size_t>(above - first) * rowBytes;
        if (weight == 0) {
            std::memcpy(target, a, rowBytes);
        } else if (weight == 256) {
            std::memcpy(target, a + rowBytes, rowBytes);
        } else {
            blendRows(a, a + rowBytes, weight, rowBytes, target);
        }
    }
    return true;
}

} // namespace dovrel
