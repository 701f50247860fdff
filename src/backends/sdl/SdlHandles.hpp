/*
 * Gives SDL surfaces, textures, renderers, windows and fonts a unique owner that releases each
 * with its matching call. Destroying a renderer also frees its textures, so texture handles have
 * to be let go before the renderer they came from.
 */
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <memory>

namespace dovrel {

// Owning handles for SDL objects.
struct SdlDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using TtfFontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

} // namespace dovrel
