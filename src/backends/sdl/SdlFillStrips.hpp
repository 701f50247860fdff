#pragma once

#include "backends/sdl/SdlHandles.hpp"

#include <cstdint>
#include <map>

namespace dovrel {

// Translucent fills as copies of opaque strips of their colour. The software renderer blends a
// fill pixel by pixel, but copies an opaque texture at one opacity several times faster (11 ms
// against 2 ms for a full 1080 x 1920 screen), so a translucent fill is drawn as copies of a
// strip, band by band.
class SdlFillStrips {
public:
    static constexpr int width = 512;
    static constexpr int height = 64;

    explicit SdlFillStrips(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Fills the rectangle with the colour at its alpha (below 255), blended; false when the
    // strip cannot be made.
    bool fill(const SDL_Rect& rect, SDL_Color color);
    // Ends a frame: drops the strips not used lately.
    void sweep();

private:
    struct Entry {
        SdlTexturePtr texture;
        std::uint64_t lastUsed = 0;
    };

    SDL_Texture* strip(SDL_Color color);

    SDL_Renderer* renderer_;
    std::map<std::uint32_t, Entry> strips_; // by 0xRRGGBB
    std::uint64_t frame_ = 0;
};

} // namespace dovrel
