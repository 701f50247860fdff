#pragma once

#include "platform/ImageDecoder.hpp"
#include "platform/Picture.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dovrel {

// PNG and JPEG pictures. Decoding goes through libpng and libjpeg, which read the size from the
// header before any pixel and keep no global state, so decode() is safe on any thread and a
// hostile header costs nothing. libpng writes the PNG files too (screenshots, test pictures).
class ImageCodec final : public ImageDecoder {
public:
    // Straight RGBA from PNG or JPEG bytes; an error for any other bytes, for a damaged or
    // truncated image, and for one larger than maxSide a side.
    DecodedImage decode(std::string_view bytes) const override;
};

// Reads and decodes a PNG or JPEG file. Null when the file is missing or not such an image.
PicturePtr loadImageFile(const std::string& path);

// Writes the picture as a PNG file. False when the picture is empty or the file cannot be written.
bool savePng(const Picture& picture, const std::string& path);

// The bytes of a pixel of four, in memory order; x is unused (an RGB file is written).
enum class PixelBytes { Rgba, Bgrx, Xrgb };
// Writes rows of pixels (pitch bytes apart) as a PNG file straight from them, without a copy.
bool savePng(const std::uint8_t* pixels, int width, int height, std::size_t pitch, PixelBytes order,
             const std::string& path);

} // namespace dovrel
