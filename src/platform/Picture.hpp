#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace dovrel {

// How a picture's bytes hold its pixels, 4 bytes a pixel.
enum class PixelFormat : std::uint8_t {
    Rgba, // straight (not premultiplied) red, green, blue, alpha
    // Blue, green, red, then a byte that is not read: opaque. The screen's 32-bit words
    // (0xXXRRGGBB) on a little-endian machine, so a camera frame in it is drawn unconverted.
    Bgrx,
};

// Offsets of red, green and blue within a pixel of the format.
constexpr std::array<int, 3> rgbOffsets(PixelFormat format) {
    return format == PixelFormat::Bgrx ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{0, 1, 2};
}

// A decoded picture, 8 bits a channel, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, in `format`

    // Bumped by whoever changes the pixels, so caches of scaled copies know to redo their work.
    std::uint64_t revision = 0;
    // Changes from frame to frame (a camera feed): drawn scaled in one pass each time rather
    // than through a scaled copy kept per drawn size.
    bool live = false;
    PixelFormat format = PixelFormat::Rgba;
};

using PicturePtr = std::shared_ptr<Picture>;

} // namespace dovrel
