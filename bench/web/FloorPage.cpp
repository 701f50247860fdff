// The floor of the web app's cold load: an empty Emscripten module whose first frame is the one
// its page (bench/web/floor.html) draws. bench/web/measure.mjs times its cold load beside the
// application's.
#include <emscripten.h>

namespace {

void frame() {
    EM_ASM(Module.drawFloorFrame());
    emscripten_cancel_main_loop();
}

} // namespace

int main() {
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
