#pragma once

#include "backends/sdl/SdlPictureTextures.hpp"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace dovrel {

// Textures of live pictures (a camera feed) for a software renderer, which scales a picture
// pixel by pixel each time it is drawn. The part of the drawn rectangle that can be seen is
// stretched once per new frame of the picture into a texture of the size it is shown at, which
// is then copied unscaled: a frame that shows the same picture again costs one copy. Its textures
// at other places or sizes not drawn in the frame are released before a new one is made. A
// picture in the screen's format (a camera's Bgrx) is stretched from its own bytes, unconverted.
class SdlLivePictures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false; // every pixel fully opaque
    };

    explicit SdlLivePictures(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The part `shown` of the picture stretched over `drawn` (canvas pixels; shown lies inside
    // drawn); null when the picture is empty or malformed.
    Texture texture(const PicturePtr& picture, const SDL_Rect& drawn, const SDL_Rect& shown);
    // An opaque picture's part `shown` stretched straight into the surface a software renderer
    // draws on (32-bit pixels without alpha, the renderer's queue flushed), with no texture of
    // the screen's size between; false, and nothing drawn, for a picture with translucent
    // pixels.
    bool drawInto(const PicturePtr& picture, const SDL_Rect& drawn, const SDL_Rect& shown,
                  SDL_Surface& surface);
    // Ends a frame: drops the textures of pictures that are gone or were not drawn lately.
    void sweep();
    // Stretches made so far.
    std::size_t conversions() const { return conversions_; }

private:
    struct Key {
        const Picture* picture;
        std::array<int, 8> rects; // drawn, then shown: x, y, w, h
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    using Entry = SdlPictureTexture;

    bool update(Entry& entry, const Picture& picture, const SDL_Rect& drawn, const SDL_Rect& shown);

    SDL_Renderer* renderer_;
    std::map<Key, Entry> entries_;
    std::vector<std::uint32_t> source_; // a picture converted to 32-bit pixels, reused
    std::vector<std::uint32_t> rows_;   // the stretch's widened rows, reused
    std::uint64_t frame_ = 0;
    std::size_t conversions_ = 0;
};

} // namespace dovrel
