/*
 * Steps the image's fade by each frame's duration until it ends.
 */
#include "runtime/Image.hpp"

#include "runtime/Runtime.hpp"

namespace dovrel {

void Image::everyFrame() {
    fade_.advance(runtime().clock().deltaTime());
    if (!fade_.running()) {
        restEveryFrame();
    }
}

} // namespace dovrel
