#include "backends/sdl/SdlPictureCache.hpp"

#include "backends/sdl/PixmanStretch.hpp"

#include <algorithm>
#include <vector>

namespace dovrel {
namespace {

bool opaque(const Picture& p) {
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
        // beside its successor's, nor a resized one beside its new size. A gone picture's texture
        // of this size stays, for the copy to be written into (reusable).
        const auto sameSize = [&](const Key& other) {
            return other.width == key.width && other.height == key.height;
        };
        std::erase_if(entries_, [&](const auto& item) {
            return (item.second.source.expired() && !sameSize(item.first)) ||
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
    const bool scaled = width != picture.width || height != picture.height;
    // Let go at once: pictures are converted seldom.
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> rows;
    const PixmanStretch::Words words =
        scaled ? PixmanStretch::words(picture, source) : PixmanStretch::Words{};
    const bool isOpaque = scaled ? words.opaque : opaque(picture);
    const Uint32 format = isOpaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    if (entry.texture && entry.opaque != isOpaque) {
        entry.texture.reset(); // new pixels of another kind
    }
    if (!entry.texture) {
        entry.texture = reusable(entry, width, height, isOpaque);
    }
    if (!entry.texture) {
        // A software renderer's streaming texture is its memory, written in place; elsewhere it
        // would keep a copy of its pixels beside the renderer's.
        entry.texture.reset(SDL_CreateTexture(
            renderer_, format, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
            width, height));
        if (!entry.texture) {
            return false;
        }
    }
    const auto write = [&](void* pixels, int pitch) {
        if (!scaled) {
            PixmanStretch::toArgb(picture, pixels, pitch);
            return true;
        }
        const SDL_Rect all{0, 0, width, height};
        return PixmanStretch::stretch(words, picture.width, picture.height, all, all, pixels, pitch,
                                      rows);
    };
    bool done = false;
    if (software_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(entry.texture.get(), nullptr, &pixels, &pitch) != 0) {
            return false;
        }
        done = write(pixels, pitch);
        SDL_UnlockTexture(entry.texture.get());
    } else {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                          static_cast<std::size_t>(height));
        done = write(pixels.data(), width * 4) &&
               SDL_UpdateTexture(entry.texture.get(), nullptr, pixels.data(), width * 4) == 0;
    }
    if (!done) {
        return false;
    }
    entry.revision = picture.revision;
    entry.opaque = isOpaque;
    ++conversions_;
    return true;
}

SdlTexturePtr SdlPictureCache::reusable(const Entry& entry, int width, int height, bool opaque) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        Entry& other = it->second;
        if (&other != &entry && other.texture && other.opaque == opaque &&
            it->first.width == width && it->first.height == height && other.source.expired()) {
            SdlTexturePtr texture = std::move(other.texture);
            entries_.erase(it);
            return texture;
        }
    }
    return nullptr;
}

void SdlPictureCache::sweep() {
    sweepPictureTextures(entries_, frame_);
    ++frame_;
}

} // namespace dovrel
