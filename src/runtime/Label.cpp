/*
 * Steps a label's fade each frame, then rests once it ends.
 */
#include "runtime/Label.hpp"

#include "runtime/Runtime.hpp"

namespace dovrel {

void Label::everyFrame() {
    fade_.advance(runtime().clock().deltaTime());
    if (!fade_.running()) {
        restEveryFrame();
    }
}

} // namespace dovrel
