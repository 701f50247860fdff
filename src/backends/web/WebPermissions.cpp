/*
 * Keeps one motion permission state per page in Module.dovrelPermissions, which the first pointer
 * press moves from "prompt" to "granted" or "denied". motionState() may be called at any time and
 * answers "granted" until askOnFirstTap() has run.
 */
#include "backends/web/WebPermissions.hpp"

#include <emscripten.h>

namespace dovrel {

namespace {

// clang-format off
EM_JS(void, permissionsListen, (), {
    if (Module.dovrelPermissions) {
        // A second call would otherwise reset the state and add another listener.
        return;
    }
    const p = Module.dovrelPermissions = {motion : "granted"};
    const asks = [];
    for (const Event of [ window.DeviceOrientationEvent, window.DeviceMotionEvent ]) {
        if (Event && typeof Event.requestPermission === "function") {
            p.motion = "prompt";
            asks.push(Event);
        }
    }
    const first = () => {
        window.removeEventListener("pointerdown", first, true);
        if (Module.dovrelAudio) {
            Module.dovrelAudio.wake(); // made or resumed in the gesture, as iOS asks
        }
        if (asks.length) {
            // Both requests start inside the gesture itself, before either answer is awaited; a
            // single refusal or a failed request makes the state "denied".
            Promise.all(asks.map((Event) => Event.requestPermission()))
                .then((states) => { p.motion = states.every((s) => s === "granted") ? "granted" : "denied"; })
                .catch(() => { p.motion = "denied"; });
        }
    };
    window.addEventListener("pointerdown", first, true);
});

EM_JS(int, permissionsMotion, (), {
    const state = Module.dovrelPermissions ? Module.dovrelPermissions.motion : "granted";
    return state === "granted" ? 0 : state === "denied" ? 1 : 2;
});
// clang-format on

} // namespace

void WebPermissions::askOnFirstTap() {
    permissionsListen();
}

const char* WebPermissions::motionState() {
    switch (permissionsMotion()) {
    case 0:
        return "granted";
    case 1:
        return "denied";
    default:
        return "prompt";
    }
}

} // namespace dovrel
