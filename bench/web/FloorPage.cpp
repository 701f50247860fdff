// The floor of the web app's cold load: an empty Emscripten module whose first frame fills the
// page's canvas once and notes the time as the application does (Module.dovrelFirstFrameMs).
// bench/web/measure.mjs times its cold load beside the application's.
#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, drawFirstFrame, (), {
    const canvas = Module["canvas"];
    canvas.width = canvas.clientWidth * devicePixelRatio;
    canvas.height = canvas.clientHeight * devicePixelRatio;
    const context = canvas.getContext("2d");
    context.fillStyle = "#0b1f3a";
    context.fillRect(0, 0, canvas.width, canvas.height);
    Module.dovrelFirstFrameMs = performance.now();
});
// clang-format on

void frame() {
    drawFirstFrame();
    emscripten_cancel_main_loop();
}

} // namespace

int main() {
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
