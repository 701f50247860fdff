#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace dovrel {

// A decoded picture: straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    // Bumped by whoever changes the pixels, so caches of scaled copies know to redo their work.
    std::uint64_t revision = 0;
    // Changes from frame to frame (a camera feed): drawn scaled in one pass each time rather
    // than through a scaled copy kept per drawn size.
    bool live = false;
};

using PicturePtr = std::shared_ptr<Picture>;

} // namespace dovrel
