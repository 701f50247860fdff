#include "backends/sdl/SdlTextCache.hpp"

#include "backends/sdl/SdlCaches.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace dovrel {
namespace {

// Bytes of texts not drawn in the frame kept beyond it, for texts that come back (rows scrolled
// out and in, a blinking hint); past it the texts drawn longest ago go first. Labels that change
// size or value every frame (the sky view's) would otherwise keep up to cacheKeepFrames frames of
// them, tens of megabytes.
constexpr std::size_t spareBytes = std::size_t{2} << 20;

int wrappedAlign(SdlTextCache::Align a) {
    switch (a) {
    case SdlTextCache::Align::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case SdlTextCache::Align::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case SdlTextCache::Align::Left:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

} // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), files_(std::move(fonts)) {
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("cannot start the font library: ") + TTF_GetError());
    }
    // Opened once here so a missing font fails at start, not in the middle of a frame.
    try {
        font(16, false);
        font(16, true);
    } catch (...) {
        fonts_.clear();
        TTF_Quit();
        throw;
    }
}

SdlTextCache::~SdlTextCache() {
    entries_.clear();
    fonts_.clear();
    TTF_Quit();
}

TTF_Font* SdlTextCache::font(int size, bool bold) {
    Font& slot = fonts_[{size, bold}];
    if (!slot.font) {
        const std::string& path = bold ? files_.bold : files_.regular;
        slot.font.reset(TTF_OpenFont(path.c_str(), size));
        if (!slot.font) {
            fonts_.erase({size, bold});
            throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
        }
    }
    slot.lastUsed = frame_;
    return slot.font.get();
}

SdlTextCache::Text SdlTextCache::text(std::string_view text, int size, bool bold, int wrapWidth,
                                      Align align, SDL_Color color) {
    if (text.empty() || size <= 0) {
        return {};
    }
    const std::uint32_t rgb =
        (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | std::uint32_t{color.b};
    Key key{std::string(text), size, bold, wrapWidth, align, rgb};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        TTF_Font* f = font(size, bold);
        TTF_SetFontWrappedAlign(f, wrappedAlign(align));
        const SdlSurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(
            f, key.text.c_str(), SDL_Color{color.r, color.g, color.b, 255},
            static_cast<Uint32>(wrapWidth)));
        if (!surface) {
            return {};
        }
        SdlTexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (!texture) {
            return {};
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        ++renders_;
        it = entries_.emplace(std::move(key), Entry{std::move(texture), surface->w, surface->h, 0})
                 .first;
        bytes_ += it->second.bytes();
    }
    it->second.lastUsed = frame_;
    return {it->second.texture.get(), it->second.width, it->second.height};
}

void SdlTextCache::sweep() {
    const auto drop = [this](auto it) {
        bytes_ -= it->second.bytes();
        return entries_.erase(it);
    };
    std::vector<std::map<Key, Entry>::iterator> spare; // not drawn in this frame
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > cacheKeepFrames) {
            it = drop(it);
            continue;
        }
        if (it->second.lastUsed != frame_) {
            spare.push_back(it);
        }
        ++it;
    }
    std::size_t spareHeld = 0;
    for (const auto& it : spare) {
        spareHeld += it->second.bytes();
    }
    if (spareHeld > spareBytes) {
        std::sort(spare.begin(), spare.end(), [](const auto& a, const auto& b) {
            return a->second.lastUsed < b->second.lastUsed;
        });
        for (auto it = spare.begin(); it != spare.end() && spareHeld > spareBytes; ++it) {
            spareHeld -= (*it)->second.bytes();
            drop(*it);
        }
    }
    std::erase_if(fonts_, [this](const auto& item) {
        return frame_ - item.second.lastUsed > cacheKeepFrames;
    });
    ++frame_;
}

} // namespace dovrel
