/*
 * Replays queued finger and key events as per-frame touches. Each pump first ages the touches of
 * the last frame, then applies events from the front of the queue until one has to wait. A press,
 * move and release queued together show Began in the first pump, and Ended with the move's delta
 * in the second.
 */
#include "backends/phone/TouchQueue.hpp"

#include <algorithm>

namespace dovrel {

namespace {
bool isUp(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}
} // namespace

void TouchQueue::pump() {
    // Lifted fingers go before the loop below, which would otherwise turn them back into
    // Stationary ones.
    std::erase_if(touches_, isUp);
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
    backKeyDown_ = false;
    // The refused event stays at the front, so later events, even of other fingers, cannot
    // overtake it.
    while (!queue_.empty() && apply(queue_.front())) {
        queue_.pop_front();
    }
    if (!touches_.empty()) {
        pointer_ = touches_.front().position;
    }
}

bool TouchQueue::pointerDown() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return !isUp(t); });
}

bool TouchQueue::apply(const Event& event) {
    Touch* touch = find(event.id);
    switch (event.kind) {
    case Kind::Back:
        backKeyDown_ = true;
        return true;
    case Kind::Press:
        if (touch == nullptr) {
            touches_.push_back({event.id, TouchPhase::Began, event.position, {}});
            return true;
        }
        // The ended touch still occupies this id; the next pump erases it and the press then
        // starts a new one.
        if (isUp(*touch)) {
            return false;
        }
        [[fallthrough]]; // pressing a finger that is down moves it
    case Kind::Move:
        if (touch == nullptr || isUp(*touch) || touch->position == event.position) {
            return true;
        }
        if (touch->phase == TouchPhase::Began) {
            return false;
        }
        // Several moves in one frame add up, so the delta spans the whole travel since the last
        // pump.
        touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
        touch->position = event.position;
        touch->phase = TouchPhase::Moved;
        return true;
    case Kind::Release:
        if (touch == nullptr || isUp(*touch)) {
            return true;
        }
        if (touch->phase == TouchPhase::Began) {
            return false;
        }
        touch->phase = TouchPhase::Ended;
        return true;
    }
    return true;
}

Touch* TouchQueue::find(int id) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

} // namespace dovrel
