#pragma once

#include "backends/sdl/SdlPictureTextures.hpp"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>

namespace dovrel {

// Textures of pictures at the sizes they are drawn at, of the part that can be seen (a map plane
// larger than the screen is held at the screen's size, not its own). A picture is converted (and
// scaled when drawn at another size than its own) once, and again only when its revision or the
// part seen changes. Before a copy is made, the textures of pictures that are gone and of the
// picture's other sizes or parts not drawn in the frame are released, so a replaced, resized or
// moved picture is never held twice; a part moved by a few pixels (the map plane settling) costs
// the rows and columns it uncovers. Conversions and stretches go through pixman
// (PixmanStretch), from the picture's own bytes straight into the textures (a window's in bands
// of rows, so no copy of the whole picture is made beside its texture).
class SdlPictureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false; // every pixel fully opaque
    };

    // software: the renderer draws on the processor (its textures are plain memory).
    SdlPictureCache(SDL_Renderer* renderer, bool software)
        : renderer_(renderer), software_(software) {}

    // The picture drawn at width x height, whole; null texture when the picture is empty or
    // malformed.
    Texture texture(const PicturePtr& picture, int width, int height);
    // Only the part of it (pixels of the drawn rectangle, inside it) that can be seen.
    Texture texture(const PicturePtr& picture, int width, int height, const SDL_Rect& part);
    // Ends a frame: drops the textures of pictures that are gone or were not drawn lately.
    void sweep();
    // Copies made so far (conversions and rescales).
    std::size_t conversions() const { return conversions_; }
    // Textures held now.
    std::size_t textures() const { return entries_.size(); }

private:
    struct Key {
        const Picture* picture;
        int width;
        int height;
        std::array<int, 4> part; // x, y, w, h in the drawn rectangle
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    using Entry = SdlPictureTexture;

    bool update(Entry& entry, const Picture& picture, const Key& key);
    // On a software renderer, the copy of another part of the picture seen before, of the same
    // size, made this one by moving the pixels both share and stretching the uncovered ones;
    // false when there is none.
    bool moved(const PicturePtr& picture, const Key& key);
    // The texture of a picture that is gone, of this size and kind, taken from its entry: a new
    // picture in its place (the next map) is written over it instead of into new memory, which
    // costs a 1922 x 1922 texture 6 to 10 ms to clear and fault in.
    SdlTexturePtr reusable(const Entry& entry, int width, int height, bool opaque);

    SDL_Renderer* renderer_;
    bool software_;
    std::map<Key, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::size_t conversions_ = 0;
};

} // namespace dovrel
