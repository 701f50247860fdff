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

// The picture as pixels of the format at width x height, smoothly scaled when the size differs.
SdlSurfacePtr copyOf(const Picture& p, Uint32 format, int width, int height) {
    // The source surface only reads the picture's bytes.
    const SdlSurfacePtr source(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                           p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!source) {
        return nullptr;
    }
    SdlSurfacePtr converted(SDL_ConvertSurfaceFormat(source.get(), format, 0));
    if (!converted || (width == p.width && height == p.height)) {
        return converted;
    }
    SdlSurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    if (!scaled || SDL_SoftStretchLinear(converted.get(), nullptr, scaled.get(), nullptr) != 0) {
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
    const Key key{picture.get(), width, height};
    const auto found = entries_.find(key);
    const bool same = found != entries_.end() && found->second.texture &&
                      found->second.source.lock() == picture &&
                      found->second.revision == picture->revision;
    if (!same) {
        // Before a new copy is made, the textures of pictures that are gone and this picture's
        // copies at sizes not drawn in this frame: a replaced picture's texture is never held
        // beside its successor's, nor a resized one beside its new size.
        std::erase_if(entries_, [&](const auto& item) {
            return item.second.source.expired() ||
                   (item.first.picture == key.picture && item.first != key &&
                    item.second.lastUsed != frame_);
        });
    }
    Entry& entry = entries_[key];
    if (!same && !update(entry, *picture, width, height)) {
        entries_.erase(key);
        return {};
    }
    entry.source = picture;
    entry.lastUsed = frame_;
    return {entry.texture.get(), entry.opaque};
}

bool SdlPictureCache::update(Entry& entry, const Picture& picture, int width, int height) {
    // An opaque picture has no alpha channel: faded, it is blended by one opacity for the whole
    // picture, which the software renderer does many times faster than pixel by pixel.
    const bool isOpaque = opaque(picture);
    const Uint32 format = isOpaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    const SdlSurfacePtr pixels = copyOf(picture, format, width, height);
    if (!pixels) {
        return false;
    }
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
    if (SDL_UpdateTexture(entry.texture.get(), nullptr, pixels->pixels, pixels->pitch) != 0) {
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
