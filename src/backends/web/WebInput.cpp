#include "backends/web/WebInput.hpp"

#include <cstdlib>
#include <emscripten.h>
#include <vector>

namespace dovrel {

namespace {

// Events as [kind, finger, x, y] with kind 0 press, 1 move, 2 release, 3 back; positions in
// canvas pixels from the top left. Fingers are numbered from 1 in the order they went down.
// clang-format off
EM_JS(void, inputListen, (), {
    const canvas = Module["canvas"];
    const input = {events : [], fingers : new Map(), next : 1};
    Module.dovrelInput = input;
    const at = (e) => {
        const box = canvas.getBoundingClientRect();
        return [(e.clientX - box.left) * canvas.width / box.width, (e.clientY - box.top) * canvas.height / box.height];
    };
    input.down = (e) => {
        e.preventDefault();
        canvas.setPointerCapture && canvas.setPointerCapture(e.pointerId);
        const finger = input.next++;
        input.fingers.set(e.pointerId, finger);
        input.events.push([ 0, finger, ...at(e) ]);
    };
    input.move = (e) => {
        const finger = input.fingers.get(e.pointerId);
        if (finger) {
            e.preventDefault();
            input.events.push([ 1, finger, ...at(e) ]);
        }
    };
    input.up = (e) => {
        const finger = input.fingers.get(e.pointerId);
        if (finger) {
            input.events.push([ 1, finger, ...at(e) ]);
            input.events.push([ 2, finger, 0, 0 ]);
            input.fingers.delete(e.pointerId);
        }
    };
    // The back button leaves the entry of ours that guards the page: the application takes it
    // as its back key, and the guard comes back (one entry, however many backs and reloads).
    const ours = (state) => !!(state && state.dovrel);
    input.back = (e) => {
        if (ours(e.state)) {
            return; // forward onto the guard
        }
        input.events.push([ 3, 0, 0, 0 ]);
        history.pushState({dovrel : true}, "");
    };
    input.key = (e) => {
        if (e.key === "Escape" && !e.repeat) {
            input.events.push([ 3, 0, 0, 0 ]);
        }
    };
    canvas.style.touchAction = "none";
    canvas.addEventListener("pointerdown", input.down);
    canvas.addEventListener("pointermove", input.move);
    canvas.addEventListener("pointerup", input.up);
    canvas.addEventListener("pointercancel", input.up);
    window.addEventListener("popstate", input.back);
    window.addEventListener("keydown", input.key);
    if (!ours(history.state)) {
        history.pushState({dovrel : true}, ""); // a reload finds it there already
    }
});

EM_JS(void, inputForget, (), {
    const input = Module.dovrelInput;
    const canvas = Module["canvas"];
    canvas.removeEventListener("pointerdown", input.down);
    canvas.removeEventListener("pointermove", input.move);
    canvas.removeEventListener("pointerup", input.up);
    canvas.removeEventListener("pointercancel", input.up);
    window.removeEventListener("popstate", input.back);
    window.removeEventListener("keydown", input.key);
    delete Module.dovrelInput;
    // Without the application, the back button leaves at once.
    if (history.state && history.state.dovrel) {
        history.back();
    }
});

// The queued events as four floats each into a malloc'd block; their count is returned.
EM_JS(int, inputTake, (float** block), {
    const events = Module.dovrelInput.events;
    Module.dovrelInput.events = [];
    if (events.length == 0) {
        // The caller's pointer is not written here, so it stays null and there is nothing to free.
        return 0;
    }
    const at = _malloc(events.length * 16);
    events.forEach((e, i) => HEAPF32.set(e, (at >> 2) + i * 4));
    HEAPU32[block >> 2] = at;
    return events.length;
});

EM_JS(int, inputCanvasHeight, (), { return Module["canvas"].height; });
// clang-format on

} // namespace

WebInput::WebInput() {
    inputListen();
}

WebInput::~WebInput() {
    inputForget();
}

void WebInput::pump() {
    float* block = nullptr;
    const int count = inputTake(&block);
    const float height = static_cast<float>(inputCanvasHeight());
    for (int i = 0; i < count; ++i) {
        const float* e = block + 4 * i;
        const int finger = static_cast<int>(e[1]);
        // Turns y to count from the bottom: with a canvas 800 high, 100 from the top becomes 700.
        // Release and back records ignore the result.
        const Vec2 position{e[2], height - e[3]};
        switch (static_cast<int>(e[0])) {
        case 0:
            fingers_.press(finger, position);
            break;
        case 1:
            fingers_.move(finger, position);
            break;
        case 2:
            fingers_.release(finger);
            break;
        default:
            fingers_.pressBack();
            break;
        }
    }
    if (block != nullptr) {
        std::free(block);
    }
    // Runs after the whole queue has been handed over, and also in a frame without events.
    fingers_.pump();
}

} // namespace dovrel
