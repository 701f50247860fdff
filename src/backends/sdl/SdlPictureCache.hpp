#pragma once

#include "backends/sdl/SdlPictureTextures.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>

namespace dovrel {

// Textures of pictures at the sizes they are drawn at. A picture is converted (and scaled when
// drawn at another size than its own) once, and again only when its revision changes. Before a
// copy is made, the textures of pictures that are gone and of the picture's other sizes not drawn
// in the frame are released, so a replaced or resized picture is never held twice.
// Conversions and stretches go through pixman (PixmanStretch), straight into the textures.
class SdlPictureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false; // every pixel fully opaque
    };

    // software: the renderer draws on the processor (its textures are plain memory).
    SdlPictureCache(SDL_Renderer* renderer, bool software)
        : renderer_(renderer), software_(software) {}

    // Null texture when the picture is empty or malformed.
    Texture texture(const PicturePtr& picture, int width, int height);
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
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    using Entry = SdlPictureTexture;

    bool update(Entry& entry, const Picture& picture, int width, int height);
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
