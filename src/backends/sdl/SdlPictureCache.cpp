#include "backends/sdl/SdlPictureCache.hpp"

#include <algorithm>

namespace dovrel {
namespace {

// Frames a texture survives without being drawn.
constexpr std::uint64_t keepFrames = 60;

bool wellFormed(const Picture& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() ==
               static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
}

bool opaque(const Picture& p) {
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        if (p.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

// The picture as ARGB pixels at width x height, smoothly scaled when the size differs.
SdlSurfacePtr argbCopy(const Picture& p, int width, int height) {
    // The source surface only reads the picture's bytes.
    const SdlSurfacePtr source(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                           p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!source) {
        return nullptr;
    }
    SdlSurfacePtr argb(SDL_ConvertSurfaceFormat(source.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb || (width == p.width && height == p.height)) {
        return argb;
    }
    SdlSurfacePtr scaled(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled || SDL_SoftStretchLinear(argb.get(), nullptr, scaled.get(), nullptr) != 0) {
        return nullptr;
    }
    return scaled;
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
    const SdlSurfacePtr pixels = argbCopy(picture, width, height);
    if (!pixels) {
        return false;
    }
    if (!entry.texture) {
        entry.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STATIC, width, height));
        if (!entry.texture) {
            return false;
        }
    }
    if (SDL_UpdateTexture(entry.texture.get(), nullptr, pixels->pixels, pixels->pitch) != 0) {
        return false;
    }
    entry.revision = picture.revision;
    entry.opaque = opaque(picture);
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
