/*
 * Stretches the visible part of a live picture either into a cached texture, for the caller to
 * copy unscaled, or straight into a surface. Both ways share the scratch buffers source_ and
 * rows_, so calls must not overlap. Entries are stamped with frame_, which only sweep advances, so
 * sweep has to run once per frame.
 */
#include "backends/sdl/SdlLivePictures.hpp"

#include "backends/sdl/PixmanStretch.hpp"

#include <cstddef>

namespace dovrel {

SdlLivePictures::Texture SdlLivePictures::texture(const PicturePtr& picture, const SDL_Rect& drawn,
                                                  const SDL_Rect& shown) {
    if (!picture || !wellFormed(*picture) || shown.w <= 0 || shown.h <= 0) {
        return {};
    }
    const Key key{picture.get(),
                  {drawn.x, drawn.y, drawn.w, drawn.h, shown.x, shown.y, shown.w, shown.h}};
    // This picture's textures already drawn in this frame stay, as it may be shown at two places
    // at once.
    if (!entries_.contains(key)) {
        // A new place or size for the picture: its textures not drawn in this frame and those of
        // pictures gone go first, so two full-screen copies are never held together.
        std::erase_if(entries_, [&](const auto& item) {
            return item.second.source.expired() ||
                   (item.first.picture == key.picture && item.second.lastUsed != frame_);
        });
    }
    Entry& entry = entries_[key];
    // The key holds a bare address, which a new picture may get after an old one is freed;
    // comparing the locked source tells them apart.
    const bool same =
        entry.texture && entry.source.lock() == picture && entry.revision == picture->revision;
    // A failed update may leave a half-written texture, so the entry goes and the next call starts
    // afresh.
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
    const PixmanStretch::Words words = PixmanStretch::words(picture, source_);
    const bool opaque = words.opaque;
    // A texture's format is fixed when it is made, so a change of opacity needs a new one.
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
    const bool done = PixmanStretch::stretch(words, picture.width, picture.height, drawn, shown,
                                             pixels, pitch, rows_);
    SDL_UnlockTexture(entry.texture.get());
    // Checked after the unlock, so a failed stretch does not leave the texture locked. The
    // revision is recorded only on success.
    if (!done) {
        return false;
    }
    entry.revision = picture.revision;
    entry.opaque = opaque;
    ++conversions_;
    return true;
}

bool SdlLivePictures::drawInto(const PicturePtr& picture, const SDL_Rect& drawn,
                               const SDL_Rect& shown, SDL_Surface& surface) {
    if (!picture || !wellFormed(*picture) || shown.w <= 0 || shown.h <= 0) {
        return false;
    }
    const PixmanStretch::Words words = PixmanStretch::words(*picture, source_);
    if (!words.opaque) {
        return false;
    }
    // The surface gets the pixels directly, so textures held for this picture are no longer
    // needed.
    std::erase_if(entries_, [&](const auto& item) { return item.first.picture == picture.get(); });
    // The first byte of shown: at (10, 2) with a pitch of 4320 it lies 2 * 4320 + 10 * 4 = 8680
    // bytes in. shown must lie inside the surface.
    auto* at = static_cast<std::uint8_t*>(surface.pixels) +
               static_cast<std::ptrdiff_t>(shown.y) * surface.pitch +
               static_cast<std::ptrdiff_t>(shown.x) * 4;
    if (!PixmanStretch::stretch(words, picture->width, picture->height, drawn, shown, at,
                                surface.pitch, rows_)) {
        return false;
    }
    ++conversions_;
    return true;
}

void SdlLivePictures::sweep() {
    sweepPictureTextures(entries_, frame_);
    ++frame_;
}

} // namespace dovrel
