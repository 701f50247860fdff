#pragma once

#include "platform/Picture.hpp"

#include <cstddef>
#include <string>

namespace dovrel {

// Decodes encoded image bytes (PNG, JPEG and the other formats the image library reads) into
// straight RGBA. Null when the bytes are not an image.
PicturePtr decodeImage(const void* data, std::size_t size);

// Reads and decodes an image file. Null when the file is missing or not an image.
PicturePtr loadImageFile(const std::string& path);

// Writes the picture as a PNG file. False when the picture is empty or the file cannot be written.
bool savePng(const Picture& picture, const std::string& path);

} // namespace dovrel
