#pragma once

#include "platform/Picture.hpp"

namespace dovrel::test {

// A picture of that size, its pixels for a painter to fill.
inline Picture sizedPicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    return p;
}

} // namespace dovrel::test
