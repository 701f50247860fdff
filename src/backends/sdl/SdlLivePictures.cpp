#include "backends/sdl/SdlLivePictures.hpp"

#include <algorithm>
#include <pixman.h>

namespace dovrel {
namespace {

// Frames a texture survives without being drawn.
constexpr std::uint64_t keepFrames = 60;

bool wellFormed(const Picture& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() ==
               static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
}

// The picture's straight RGBA bytes as 0xAARRGGBB words (SDL's ARGB8888, RGB888 when opaque,
// pixman's a8r8g8b8 and x8r8g8b8); whether every pixel is opaque.
bool toArgb(const Picture& p, std::vector<std::uint32_t>& out) {
    const std::size_t count = p.rgba.size() / 4;
    out.resize(count);
    const std::uint8_t* in = p.rgba.data();
    std::uint32_t alphas = 0xFF;
    for (std::size_t i = 0; i < count; ++i, in += 4) {
        out[i] = std::uint32_t{in[3]} << 24 | std::uint32_t{in[0]} << 16 |
                 std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]};
        alphas &= in[3];
    }
    return alphas == 0xFF;
}

using PixmanImagePtr = std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>;

PixmanImagePtr pixmanImage(pixman_format_code_t format, int width, int height, void* pixels,
                           int pitch) {
    return {
        pixman_image_create_bits(format, width, height, static_cast<std::uint32_t*>(pixels), pitch),
        &pixman_image_unref};
}

} // namespace

SdlLivePictures::Texture SdlLivePictures::texture(const PicturePtr& picture, const SDL_Rect& drawn,
                                                  const SDL_Rect& shown) {
    if (!picture || !wellFormed(*picture) || shown.w <= 0 || shown.h <= 0) {
        return {};
    }
    const Key key{picture.get(),
                  {drawn.x, drawn.y, drawn.w, drawn.h, shown.x, shown.y, shown.w, shown.h}};
    Entry& entry = entries_[key];
    const bool same =
        entry.texture && entry.source.lock() == picture && entry.revision == picture->revision;
    if (!same && !update(entry, *picture, drawn, shown)) {
        entries_.erase(key);
        return {};
    }
    entry.source = picture;
    entry.lastUsed = frame_;
    return {entry.texture.get(), entry.opaque};
}

bool SdlLivePictures::update(Entry& entry, const Picture& picture, const SDL_Rect& drawn,
                             const SDL_Rect& shown) {
    const bool opaque = toArgb(picture, source_);
    if (entry.texture && entry.opaque != opaque) {
        entry.texture.reset(); // new pixels of another kind
    }
    const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    if (!entry.texture) {
        entry.texture.reset(
            SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, shown.w, shown.h));
        if (!entry.texture) {
            return false;
        }
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.texture.get(), nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    // Bilinear through pixman, whose scaling has SIMD paths for these formats; SDL's own linear
    // stretch costs several times more.
    const pixman_format_code_t kind = opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    const PixmanImagePtr source =
        pixmanImage(kind, picture.width, picture.height, source_.data(), picture.width * 4);
    const PixmanImagePtr target = pixmanImage(kind, shown.w, shown.h, pixels, pitch);
    bool done = source && target;
    if (done) {
        // Destination pixel centres (in the drawn rectangle) to the picture's.
        pixman_transform_t scale;
        pixman_transform_init_scale(
            &scale, pixman_double_to_fixed(static_cast<double>(picture.width) / drawn.w),
            pixman_double_to_fixed(static_cast<double>(picture.height) / drawn.h));
        const bool identity = picture.width == drawn.w && picture.height == drawn.h;
        done = pixman_image_set_transform(source.get(), &scale) != 0 &&
               pixman_image_set_filter(source.get(),
                                       identity ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                       nullptr, 0) != 0;
        pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
        if (done) {
            pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(),
                                     shown.x - drawn.x, shown.y - drawn.y, 0, 0, 0, 0, shown.w,
                                     shown.h);
        }
    }
    SDL_UnlockTexture(entry.texture.get());
    if (!done) {
        return false;
    }
    entry.revision = picture.revision;
    entry.opaque = opaque;
    ++conversions_;
    return true;
}

void SdlLivePictures::sweep() {
    std::erase_if(entries_, [this](const auto& item) {
        return item.second.source.expired() || frame_ - item.second.lastUsed > keepFrames;
    });
    ++frame_;
}

} // namespace dovrel
