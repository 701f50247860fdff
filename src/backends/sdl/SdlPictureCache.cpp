#include "backends/sdl/SdlPictureCache.hpp"

#include "backends/sdl/PixmanStretch.hpp"

#include <algorithm>
#include <vector>

namespace dovrel {
namespace {

// Frames a texture survives without being drawn.
constexpr std::uint64_t keepFrames = 60;

bool wellFormed(const Picture& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() ==
               static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
}

} // namespace

SdlPictureCache::Texture SdlPictureCache::texture(const PicturePtr& picture, int width,
                                                  int height) {
    if (!picture || !wellFormed(*picture) || width <= 0 || height <= 0) {
        return {};
    }
    Entry& entry = entries_[Key{picture.get(), width, height}];
    const bool same =
        entry.texture && entry.source.lock() == picture && entry.revision == picture->revision;
    if (!same && !update(entry, *picture, width, height)) {
        entries_.erase(Key{picture.get(), width, height});
        return {};
    }
    entry.source = picture;
    entry.lastUsed = frame_;
    return {entry.texture.get(), entry.opaque};
}

bool SdlPictureCache::update(Entry& entry, const Picture& picture, int width, int height) {
    // The copies are let go at once: pictures are converted seldom, and a map's take 20 MB.
    std::vector<std::uint32_t> source;
    // An opaque picture has no alpha channel: faded, it is blended by one opacity for the whole
    // picture, which the software renderer does many times faster than pixel by pixel.
    const bool isOpaque = PixmanStretch::toArgb(picture, source);
    const Uint32 format = isOpaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    std::vector<std::uint32_t> scaled;
    if (width != picture.width || height != picture.height) {
        scaled.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        const SDL_Rect all{0, 0, width, height};
        if (!PixmanStretch::stretch(source, picture.width, picture.height, isOpaque, all, all,
                                    scaled.data(), width * 4)) {
            return false;
        }
    }
    const std::vector<std::uint32_t>& pixels = scaled.empty() ? source : scaled;
    if (entry.texture && entry.opaque != isOpaque) {
        entry.texture.reset(); // new pixels of another kind
    }
    if (!entry.texture) {
        entry.texture.reset(
            SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height));
        if (!entry.texture) {
            return false;
        }
    }
    if (SDL_UpdateTexture(entry.texture.get(), nullptr, pixels.data(), width * 4) != 0) {
        return false;
    }
    entry.revision = picture.revision;
    entry.opaque = isOpaque;
    ++conversions_;
    return true;
}

void SdlPictureCache::sweep() {
    std::erase_if(entries_, [this](const auto& item) {
        return item.second.source.expired() || frame_ - item.second.lastUsed > keepFrames;
    });
    ++frame_;
}

} // namespace dovrel
