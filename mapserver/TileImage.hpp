#pragma once

#include "PngCodec.hpp"

#include <string_view>

namespace dovrel::mapd {

constexpr int maxTileSide = 1024;

// A tile's image, PNG or JPEG (aerial tiles mostly are), as a cairo surface; null when the bytes
// are neither, are damaged, or make an image wider or taller than maxTileSide (a tile comes from
// outside: a small file must not make a huge picture).
Surface decodeTileImage(std::string_view bytes);

} // namespace dovrel::mapd
