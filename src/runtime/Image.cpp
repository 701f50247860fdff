#include "runtime/Image.hpp"

#include "math/Vector.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

void Image::crossFadeAlpha(float alpha, float duration) {
    if (duration <= 0.0f) {
        displayAlpha_ = fadeTo_ = alpha;
        fadeDuration_ = 0.0f;
        return;
    }
    fadeFrom_ = displayAlpha_;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
}

void Image::everyFrame() {
    if (fadeDuration_ <= 0.0f) {
        return;
    }
    fadeElapsed_ += runtime().clock().deltaTime();
    displayAlpha_ = lerp(fadeFrom_, fadeTo_, fadeElapsed_ / fadeDuration_);
    if (fadeElapsed_ >= fadeDuration_) {
        fadeDuration_ = 0.0f;
    }
}

} // namespace dovrel
