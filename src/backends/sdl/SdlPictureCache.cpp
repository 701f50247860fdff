#include "backends/sdl/SdlPictureCache.hpp"

#include "backends/sdl/PixmanStretch.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dovrel {
namespace {

// Rows a texture is written in at a time.
constexpr int bandRows = 64;

} // namespace

SdlPictureCache::Texture SdlPictureCache::texture(const PicturePtr& picture, int width,
                                                  int height) {
    return texture(picture, width, height, SDL_Rect{0, 0, width, height});
}

SdlPictureCache::Texture SdlPictureCache::texture(const PicturePtr& picture, int width, int height,
                                                  const SDL_Rect& part) {
    if (!picture || !wellFormed(*picture) || width <= 0 || height <= 0 || part.w <= 0 ||
        part.h <= 0 || part.x < 0 || part.y < 0 || part.x + part.w > width ||
        part.y + part.h > height) {
        return {};
    }
    const Key key{picture.get(), width, height, {part.x, part.y, part.w, part.h}};
    const auto found = entries_.find(key);
    const bool same = found != entries_.end() && found->second.texture &&
                      found->second.source.lock() == picture &&
                      found->second.revision == picture->revision;
    if (found == entries_.end() && software_ && moved(picture, key)) {
        entries_.at(key).source = picture;
        entries_.at(key).lastUsed = frame_;
        return {entries_.at(key).texture.get(), entries_.at(key).opaque};
    }
    if (!same) {
        // Before a new copy is made, the textures of pictures that are gone and this picture's
        // copies at sizes or parts not drawn in this frame: a replaced picture's texture is never
        // held beside its successor's, nor a resized or moved one beside its new copy. A gone
        // picture's texture of this size stays, for the copy to be written into (reusable).
        const auto sameSize = [&](const Key& other) {
            return other.part[2] == key.part[2] && other.part[3] == key.part[3];
        };
        std::erase_if(entries_, [&](const auto& item) {
            return (item.second.source.expired() && !sameSize(item.first)) ||
                   (item.first.picture == key.picture && item.first != key &&
                    item.second.lastUsed != frame_);
        });
    }
    Entry& entry = entries_[key];
    if (!same && !update(entry, *picture, key)) {
        entries_.erase(key);
        return {};
    }
    entry.source = picture;
    entry.lastUsed = frame_;
    return {entry.texture.get(), entry.opaque};
}

bool SdlPictureCache::update(Entry& entry, const Picture& picture, const Key& key) {
    // An opaque picture has no alpha channel: faded, it is blended by one opacity for the whole
    // picture, which the software renderer does many times faster than pixel by pixel.
    // Let go at once: pictures are converted seldom (and a picture pixman reads as it is, as a
    // map's RGBA, not at all).
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> rows;
    const PixmanStretch::Words words = PixmanStretch::words(picture, source);
    const bool isOpaque = words.opaque;
    const Uint32 format = isOpaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    const int w = key.part[2];
    const int h = key.part[3];
    if (entry.texture && entry.opaque != isOpaque) {
        entry.texture.reset(); // new pixels of another kind
    }
    if (!entry.texture) {
        entry.texture = reusable(entry, w, h, isOpaque);
    }
    if (!entry.texture) {
        // A software renderer's streaming texture is its memory, written in place; elsewhere it
        // would keep a copy of its pixels beside the renderer's.
        entry.texture.reset(SDL_CreateTexture(
            renderer_, format, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
            w, h));
        if (!entry.texture) {
            return false;
        }
    }
    const SDL_Rect drawn{0, 0, key.width, key.height};
    const SDL_Rect part{key.part[0], key.part[1], w, h};
    bool done = false;
    if (software_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(entry.texture.get(), nullptr, &pixels, &pitch) != 0) {
            return false;
        }
        // In bands of rows too: a picture enlarged in height is widened a row at a time into
        // `rows`, which then holds a band's rows, not the whole picture's.
        done = true;
        for (int y = 0; done && y < h; y += bandRows) {
            const SDL_Rect some{part.x, part.y + y, w, std::min(bandRows, h - y)};
            done = PixmanStretch::stretch(words, picture.width, picture.height, drawn, some,
                                          static_cast<std::uint8_t*>(pixels) +
                                              static_cast<std::ptrdiff_t>(y) * pitch,
                                          pitch, rows);
        }
        SDL_UnlockTexture(entry.texture.get());
    } else {
        std::vector<std::uint32_t> band(static_cast<std::size_t>(w) *
                                        static_cast<std::size_t>(std::min(h, bandRows)));
        done = true;
        for (int y = 0; done && y < h; y += bandRows) {
            const SDL_Rect some{part.x, part.y + y, w, std::min(bandRows, h - y)};
            const SDL_Rect into{0, y, w, some.h};
            done = PixmanStretch::stretch(words, picture.width, picture.height, drawn, some,
                                          band.data(), w * 4, rows) &&
                   SDL_UpdateTexture(entry.texture.get(), &into, band.data(), w * 4) == 0;
        }
    }
    if (!done) {
        return false;
    }
    entry.revision = picture.revision;
    entry.opaque = isOpaque;
    ++conversions_;
    return true;
}

bool SdlPictureCache::moved(const PicturePtr& picture, const Key& key) {
    // The same picture at the same size with a part of this size seen elsewhere, not drawn in
    // this frame: the map plane moved by a few pixels.
    const auto donor = std::find_if(entries_.begin(), entries_.end(), [&](const auto& item) {
        const Key& k = item.first;
        return k.picture == key.picture && k.width == key.width && k.height == key.height &&
               k.part[2] == key.part[2] && k.part[3] == key.part[3] && k != key &&
               item.second.texture && item.second.lastUsed != frame_ &&
               item.second.source.lock() == picture && item.second.revision == picture->revision;
    });
    if (donor == entries_.end()) {
        return false;
    }
    const int w = key.part[2];
    const int h = key.part[3];
    const int dx = key.part[0] - donor->first.part[0];
    const int dy = key.part[1] - donor->first.part[1];
    if (std::abs(dx) >= w || std::abs(dy) >= h) {
        return false;
    }
    auto node = entries_.extract(donor);
    node.key() = key;
    Entry& entry = node.mapped();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.texture.get(), nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    // The pixels both parts share move to their new place; the uncovered rows and columns are
    // stretched anew (a part of the stretch gives the pixels of the whole one).
    auto* bytes = static_cast<std::uint8_t*>(pixels);
    const auto row = [&](int y) { return bytes + static_cast<std::ptrdiff_t>(y) * pitch; };
    const int keptW = w - std::abs(dx);
    for (int i = 0; i < h - std::abs(dy); ++i) {
        const int y = dy >= 0 ? i : h - 1 - i; // rows read before they are written over
        std::memmove(row(y) + std::max(0, -dx) * 4, row(y + dy) + std::max(0, dx) * 4,
                     static_cast<std::size_t>(keptW) * 4);
    }
    const SDL_Rect drawn{0, 0, key.width, key.height};
    const int px = key.part[0];
    const int py = key.part[1];
    const SDL_Rect rows{px, dy >= 0 ? py + h - dy : py, w, std::abs(dy)};
    const SDL_Rect columns{dx >= 0 ? px + w - dx : px, py, std::abs(dx), h};
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> widened;
    const PixmanStretch::Words words = PixmanStretch::words(*picture, source);
    bool done = true;
    for (const SDL_Rect& fresh : {rows, columns}) {
        if (done && fresh.w > 0 && fresh.h > 0) {
            done = PixmanStretch::stretch(words, picture->width, picture->height, drawn, fresh,
                                          row(fresh.y - py) + (fresh.x - px) * 4, pitch, widened);
        }
    }
    SDL_UnlockTexture(entry.texture.get());
    if (!done) {
        return false;
    }
    ++conversions_;
    entries_.insert(std::move(node));
    return true;
}

SdlTexturePtr SdlPictureCache::reusable(const Entry& entry, int width, int height, bool opaque) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        Entry& other = it->second;
        if (&other != &entry && other.texture && other.opaque == opaque &&
            it->first.part[2] == width && it->first.part[3] == height && other.source.expired()) {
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
