#pragma once

#include "platform/Picture.hpp"

#include <string>
#include <string_view>

namespace dovrel {

// One decoded image, or why there is none.
struct DecodedImage {
    PicturePtr picture; // null when error is set
    std::string error;  // empty on success; otherwise one short line
};

// Turns encoded image bytes into a picture. Implementations keep no state between calls, so
// decode() may run on any thread, several at once (the HTTP client decodes on worker threads).
class ImageDecoder {
public:
    // The largest width and height of a picture: phones draw textures up to this side, and a
    // picture of this size is 64 MB of RGBA.
    static constexpr int maxSide = 4096;

    virtual ~ImageDecoder() = default;
    // Reads the image's size from its header first and refuses an image wider or taller than
    // maxSide before any pixel is decoded.
    virtual DecodedImage decode(std::string_view bytes) const = 0;
};

} // namespace dovrel
