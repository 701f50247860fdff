/*
 * Fades a screen's image from black to clear after creation, and back to black before another
 * screen is loaded. everyFrame advances both fades, and EndScene starts the second one and takes
 * its first step at once. On an object without an image there is no fade, and EndScene requests
 * the load directly.
 */
#include "core/SceneFadeInOut2.hpp"

#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

namespace {
// Each step covers only a fraction of the remaining distance, so the alpha nears its target
// without landing on it; these thresholds decide when a fade counts as finished.
constexpr float clearThreshold = 0.05f;
constexpr float opaqueThreshold = 0.99f;
} // namespace

void SceneFadeInOut2::bind(Binder& binder) {
    binder.value("fadeSpeed", fadeSpeed);
}

void SceneFadeInOut2::created() {
    image_ = object().get<Image>();
    if (image_ != nullptr) {
        image_->color = Color::black();
    }
}

void SceneFadeInOut2::everyFrame() {
    if (image_ == nullptr) {
        return;
    }
    if (sceneStarting) {
        fadeTowards(Color::clear());
        if (image_->color.a <= clearThreshold) {
            image_->color = Color::clear();
            // A finished fade-in switches the image off; fadeOutStep has to enable it again before
            // darkening.
            image_->enabled = false;
            sceneStarting = false;
        }
        return;
    }
    if (sceneEnding) {
        fadeOutStep();
    }
}

void SceneFadeInOut2::EndScene(int level) {
    levelToLoad = level;
    // Runs before the early return, so a target changed during a fade-out is prepared too.
    runtime().prepareScreen(level);
    if (sceneEnding) {
        return;
    }
    sceneEnding = true;
    fadeOutStep();
}

void SceneFadeInOut2::fadeTo(Runtime& runtime, int level) {
    SceneObject* fader = runtime.scene().findWithTag("Fader");
    auto* fade = fader != nullptr ? fader->get<SceneFadeInOut2>() : nullptr;
    if (fade != nullptr) {
        fade->EndScene(level);
    } else {
        runtime.loadScreen(level);
    }
}

void SceneFadeInOut2::fadeOutStep() {
    if (image_ != nullptr) {
        image_->enabled = true;
        fadeTowards(Color::black());
        if (image_->color.a < opaqueThreshold) {
            return;
        }
    }
    // Requested once: the load replaces this screen once its preparation is done (mostly during
    // the fade; else the screen stays black a few frames more).
    sceneEnding = false;
    runtime().loadScreenPrepared(levelToLoad);
}

void SceneFadeInOut2::fadeTowards(const Color& target) {
    // With fadeSpeed 1.5 and a frame of 0.02 s, a step covers 3% of what remains: alpha 0 goes to
    // 0.03, then to about 0.059.
    image_->color = lerp(image_->color, target, fadeSpeed * runtime().clock().deltaTime());
}

} // namespace dovrel
