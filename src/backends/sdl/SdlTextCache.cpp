#include "backends/sdl/SdlTextCache.hpp"

#include <stdexcept>

namespace dovrel {
namespace {

// Frames a text survives without being drawn.
constexpr std::uint64_t keepFrames = 60;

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
    auto& slot = fonts_[{size, bold}];
    if (!slot) {
        const std::string& path = bold ? files_.bold : files_.regular;
        slot.reset(TTF_OpenFont(path.c_str(), size));
        if (!slot) {
            fonts_.erase({size, bold});
            throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
        }
    }
    return slot.get();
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
    }
    it->second.lastUsed = frame_;
    return {it->second.texture.get(), it->second.width, it->second.height};
}

void SdlTextCache::sweep() {
    std::erase_if(entries_,
                  [this](const auto& item) { return frame_ - item.second.lastUsed > keepFrames; });
    ++frame_;
}

} // namespace dovrel
