/*
 * Reduces each frame's two readouts to a steady vertical state, whose unbroken duration drives the
 * steps from one side to the next.
 */
#include "tools/PlumbSides.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

bool PlumbSides::update(float smoothed, float instant, float seconds) {
    const float off = std::max(std::fabs(smoothed), std::fabs(instant));
    const bool wasVertical = vertical_;
    // Between 0.2° and 0.3° the last state stays, so 0.25° neither ends a hold nor starts one.
    vertical_ = off <= (vertical_ ? leaveVertical : vertical);
    held_ = vertical_ ? held_ + seconds : 0.0f;
    if (stage_ == Stage::SecondSide && !vertical_) {
        moved_ = true;
    }
    bool cue = vertical_ && !wasVertical;
    if (stage_ == Stage::FirstSide && held_ >= holdSeconds) {
        first_ = smoothed;
        stage_ = Stage::SecondSide;
        held_ = 0.0f;
    } else if (stage_ == Stage::SecondSide && moved_ && held_ >= holdSeconds) {
        second_ = smoothed;
        stage_ = Stage::Done;
        cue = true;
    }
    return cue;
}

} // namespace dovrel
