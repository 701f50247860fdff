#include "runtime/FrameClock.hpp"

#include <algorithm>

namespace dovrel {

void FrameClock::beginFrame(float measured) {
    // The first frame happens at time 0; every frame, the first included, lasts delta.
    if (frames_ > 0) {
        now_ += static_cast<double>(delta_);
    }
    delta_ = fixed_ ? step_ : std::clamp(measured, 0.0f, maxStep);
    ++frames_;
}

} // namespace dovrel
