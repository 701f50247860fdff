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
    fadeElapsed_ = 0.0;
}

void Image::everyFrame() {
    if (fadeDuration_ <= 0.0f) {
        return;
    }
    fadeElapsed_ += static_cast<double>(runtime().clock().deltaTime());
    if (fadeElapsed_ + FrameClock::timeTolerance >= static_cast<double>(fadeDuration_)) {
        displayAlpha_ = fadeTo_; // exactly the target, not a rounded interpolation of it
        fadeDuration_ = 0.0f;
        return;
    }
    displayAlpha_ = lerp(fadeFrom_, fadeTo_,
                         static_cast<float>(fadeElapsed_ / static_cast<double>(fadeDuration_)));
}

} // namespace dovrel
