#pragma once

#include "math/Vector.hpp"

#include <vector>

namespace dovrel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger in this frame; position in screen pixels from the bottom left.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;
};

// Input of the current frame, refreshed by the back end when the frame loop pumps it.
class Input {
public:
    virtual ~Input() = default;
    virtual void pump() = 0;
    virtual const std::vector<Touch>& touches() const = 0;
    // Pointer (mouse or first finger) in screen pixels from the bottom left.
    virtual Vec2 pointer() const = 0;
    virtual bool pointerDown() const = 0;
    // The device's back key (escape, key code 27) went down in this frame.
    virtual bool backKeyDown() const = 0;
};

} // namespace dovrel
