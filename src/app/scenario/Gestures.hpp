#pragma once

#include "math/Vector.hpp"

namespace dovrel {

class AppSession;
class TouchQueue;

// A user's finger and back key on the simulated phone, played through the frame loop: each
// gesture runs the frames it takes. Points are screen pixels from the bottom left.
class Gestures {
public:
    // session and input outlive the gestures.
    Gestures(AppSession& session, TouchQueue& input) : session_(session), input_(input) {}

    void tap(Vec2 point);
    // From one point to another in a straight line over seconds (0 to an hour), then lifted.
    void drag(Vec2 from, Vec2 to, float seconds);
    // Pressed at a point for seconds (0 to an hour), then lifted.
    void hold(Vec2 point, float seconds);
    void back();

private:
    void frame();

    static constexpr int finger = 0;
    AppSession& session_;
    TouchQueue& input_;
};

} // namespace dovrel
