#pragma once

#include "platform/ImageDecoder.hpp"

#include <string>

namespace dovrel {

// PNG and JPEG pictures through stb_image (libstb-dev): the size is read from the header and
// checked before any pixel is decoded. Keeps no state between calls.
class StbImageDecoder final : public ImageDecoder {
public:
    DecodedImage decode(std::string_view bytes) const override;
    // Reads and decodes a file; null when it is missing or not such an image.
    PicturePtr decodeFile(const std::string& path) const;
};

} // namespace dovrel
