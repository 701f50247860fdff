#pragma once

#include "backends/sdl/SdlCaches.hpp"
#include "backends/sdl/SdlHandles.hpp"
#include "platform/Picture.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace dovrel {

// Whether the picture's pixels fill its size.
inline bool wellFormed(const Picture& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() ==
               static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
}

// A texture made from a picture, as the picture caches keep it.
struct SdlPictureTexture {
    std::weak_ptr<Picture> source;
    std::uint64_t revision = 0; // the picture's revision it was made from
    SdlTexturePtr texture;
    bool opaque = false;
    std::uint64_t lastUsed = 0; // the frame it was last drawn in
};

// Ends a frame of a picture cache: drops the textures of pictures that are gone or were not drawn
// in the last cacheKeepFrames frames.
template <class Key>
void sweepPictureTextures(std::map<Key, SdlPictureTexture>& entries, std::uint64_t frame) {
    std::erase_if(entries, [frame](const auto& item) {
        return item.second.source.expired() || frame - item.second.lastUsed > cacheKeepFrames;
    });
}

} // namespace dovrel
