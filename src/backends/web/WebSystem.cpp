#include "backends/web/WebSystem.hpp"

#include <emscripten.h>

namespace dovrel {

namespace {

// clang-format off
EM_JS(void, systemOpen, (const char* uri), {
    const target = UTF8ToString(uri);
    if (target.startsWith("mailto:")) {
        // A mail link goes through the current window, so no blank tab is opened for it.
        window.location.href = target;
    } else {
        window.open(target, "_blank", "noopener");
    }
});

EM_JS(void, systemWakeLock, (int on), {
    const w = Module.dovrelWake = Module.dovrelWake || {lock : null, wanted : false};
    w.wanted = !!on;
    const take = () => {
        if (w.wanted && !w.lock && navigator.wakeLock && document.visibilityState === "visible") {
            // The browser drops the lock when the page is hidden. The release handler then clears
            // w.lock, so the visibilitychange listener can take a new one when the page shows
            // again, provided it is still wanted.
            navigator.wakeLock.request("screen").then((lock) => {
                w.lock = lock;
                lock.addEventListener("release", () => { w.lock = null; });
            }).catch(() => {});
        }
    };
    if (!w.listening) {
        w.listening = true;
        document.addEventListener("visibilitychange", take);
    }
    if (w.wanted) {
        take();
    } else if (w.lock) {
        w.lock.release();
        w.lock = null;
    }
});

// The share sheet where the browser has one; otherwise the clipboard. Module.dovrelShared keeps
// the last text for the page's tests.
EM_JS(void, systemShare, (const char* title, const char* text), {
    const shared = {title : UTF8ToString(title), text : UTF8ToString(text)};
    Module.dovrelShared = shared;
    if (navigator.share) {
        navigator.share(shared).catch(() => {});
    } else if (navigator.clipboard) {
        navigator.clipboard.writeText(shared.text).catch(() => {});
    }
});

EM_JS(void, systemVibrate, (int ms), {
    Module.dovrelVibrations = (Module.dovrelVibrations || 0) + 1;
    if (navigator.vibrate) {
        navigator.vibrate(ms);
    }
});
// clang-format on

} // namespace

WebSystem::WebSystem(std::function<void()> releaseUnused, std::function<CivilDate()> today)
    : releaseUnused_(std::move(releaseUnused)), today_(std::move(today)) {}

void WebSystem::openUri(const std::string& uri) {
    systemOpen(uri.c_str());
}

void WebSystem::keepScreenAwake(bool on) {
    systemWakeLock(on ? 1 : 0);
}

void WebSystem::releaseUnusedResources() {
    // An empty std::function would throw when called.
    if (releaseUnused_) {
        releaseUnused_();
    }
}

void WebSystem::shareText(const std::string& title, const std::string& text) {
    systemShare(title.c_str(), text.c_str());
}

void WebVibration::vibrate() {
    systemVibrate(milliseconds);
}

} // namespace dovrel
