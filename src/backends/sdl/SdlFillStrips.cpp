/*
 * Blends a translucent rectangle by tiling it with copies of a cached texture in the opaque
 * colour. fill gets the texture from strip, which makes it on first use and stamps it with the
 * current frame, and then sets the opacity on it, so one strip serves a colour at different
 * alphas.
 */
#include "backends/sdl/SdlFillStrips.hpp"

#include "backends/sdl/SdlCaches.hpp"

#include <algorithm>
#include <vector>

namespace dovrel {

SDL_Texture* SdlFillStrips::strip(SDL_Color color) {
    // The alpha is left out of the key: red 255, green 128, blue 0 gives 0xff8000.
    const std::uint32_t rgb =
        (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | std::uint32_t{color.b};
    Entry& entry = strips_[rgb];
    if (!entry.texture) {
        entry.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                              SDL_TEXTUREACCESS_STATIC, width, height));
        const std::vector<std::uint32_t> pixels(std::size_t{width} * height, 0xff000000u | rgb);
        if (!entry.texture ||
            SDL_UpdateTexture(entry.texture.get(), nullptr, pixels.data(), width * 4) != 0 ||
            SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND) != 0) {
            // A half-made entry is removed, so the next fill tries again.
            strips_.erase(rgb);
            return nullptr;
        }
    }
    entry.lastUsed = frame_;
    return entry.texture.get();
}

bool SdlFillStrips::fill(const SDL_Rect& rect, SDL_Color color) {
    SDL_Texture* texture = strip(color);
    if (texture == nullptr) {
        return false;
    }
    SDL_SetTextureAlphaMod(texture, color.a);
    // Only the part inside the clip is copied: the rest costs nothing but the loop.
    SDL_Rect visible = rect;
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        if (SDL_IntersectRect(&rect, &clip, &visible) == SDL_FALSE) {
            return true;
        }
    }
    // The last piece of a row or column is cut to fit: 1080 pixels become 512, 512 and 56.
    for (int y = visible.y; y < visible.y + visible.h; y += height) {
        for (int x = visible.x; x < visible.x + visible.w; x += width) {
            const SDL_Rect part{x, y, std::min(width, visible.x + visible.w - x),
                                std::min(height, visible.y + visible.h - y)};
            const SDL_Rect source{0, 0, part.w, part.h};
            SDL_RenderCopy(renderer_, texture, &source, &part);
        }
    }
    return true;
}

void SdlFillStrips::sweep() {
    std::erase_if(strips_, [this](const auto& item) {
        // A strip last used in frame 0 outlives the sweep of frame 60 and goes in that of frame
        // 61.
        return frame_ - item.second.lastUsed > cacheKeepFrames;
    });
    ++frame_;
}

} // namespace dovrel
