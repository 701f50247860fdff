/*
 * Turns each gesture into queued touch or key input interleaved with steps of the session's
 * runtime. Input is queued first and a frame run after it, so a press, a move and a release are
 * each followed by a frame of their own.
 */
#include "app/scenario/Gestures.hpp"

#include "app/AppSession.hpp"
#include "backends/phone/TouchQueue.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

void Gestures::frame() {
    session_.runtime().step();
}

void Gestures::tap(Vec2 point) {
    input_.press(finger, point);
    frame();
    input_.release(finger);
    frame();
}

void Gestures::drag(Vec2 from, Vec2 to, float seconds) {
    input_.press(finger, from);
    frame();
    const float step = session_.runtime().clock().step();
    // At least one move, so 0 seconds jumps straight to the end; 1 s at a step of 0.25 gives 4
    // moves.
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / step)));
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        input_.move(finger, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        frame();
    }
    input_.release(finger);
    frame();
}

void Gestures::hold(Vec2 point, float seconds) {
    input_.press(finger, point);
    frame();
    session_.runtime().runFor(seconds);
    input_.release(finger);
    frame();
}

void Gestures::back() {
    input_.pressBack();
    frame();
}

} // namespace dovrel
