/*
 * Runs a delayed screen load and a fade of the splash image side by side, each on its own timing.
 */
#include "core/Splash.hpp"

#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

void Splash::bind(Binder& binder) {
    binder.value("sceneToLoad", sceneToLoad);
    binder.field("m_splash", m_splash);
    binder.value("loadTime", loadTime);
    binder.value("fadeTime", fadeTime);
    binder.value("fadeSpeed", fadeSpeed);
}

void Splash::beforeFirstFrame() {
    startTask(loadAfterDelay());
}

void Splash::everyFrame() {
    timeAccu += runtime().clock().deltaTime();
    if (timeAccu >= fadeTime && m_splash != nullptr) {
        // The factor applies once per frame: a fadeSpeed of 0.9 would take alpha from 1 to 0.9,
        // then to 0.81.
        m_splash->color.a *= fadeSpeed;
    }
}

// Only starts the load: it neither waits for nor reports it.
Task Splash::loadAfterDelay() {
    co_await seconds(loadTime);
    runtime().loadScreenAsync(sceneToLoad);
}

} // namespace dovrel
