/*
 * Interpolates an opacity from its current value to a target, using a positive duration_ as the
 * sign that a fade is running.
 */
#include "runtime/CrossFade.hpp"

#include "math/Vector.hpp"
#include "runtime/FrameClock.hpp"

namespace dovrel {

void CrossFade::start(float alpha, float duration) {
    if (duration <= 0.0f) {
        value_ = to_ = alpha;
        duration_ = 0.0f;
        return;
    }
    // Starting from the present value lets a new fade take over from one halfway through without a
    // jump.
    from_ = value_;
    to_ = alpha;
    duration_ = duration;
    elapsed_ = 0.0;
}

void CrossFade::advance(float dt) {
    if (duration_ <= 0.0f) {
        return;
    }
    elapsed_ += static_cast<double>(dt);
    if (elapsed_ + FrameClock::timeTolerance >= static_cast<double>(duration_)) {
        value_ = to_; // exactly the target, not a rounded interpolation of it
        duration_ = 0.0f;
        return;
    }
    value_ = lerp(from_, to_, static_cast<float>(elapsed_ / static_cast<double>(duration_)));
}

} // namespace dovrel
