#pragma once

#include "math/Vector.hpp"

#include <map>

namespace dovrel {

class Button;
class Runtime;
class ScrollArea;
class SceneObject;

// Turns this frame's touches into button taps and scroll drags. A tap is a touch that began
// and ended on the same shown, interactable button without turning into a drag.
class TouchDispatcher {
public:
    explicit TouchDispatcher(Runtime& runtime) : runtime_(runtime) {}

    void dispatch();
    void clear() { fingers_.clear(); }

    // The topmost object that takes touches at a screen point, or null.
    SceneObject* hitTest(Vec2 point) const;

    static constexpr float dragThreshold = 12.0f; // screen pixels

private:
    struct Finger {
        SceneObject* pressed = nullptr; // object with the button under the finger at Began
        ScrollArea* scroll = nullptr;   // scroll area that the finger may drag
        Vec2 start;
        bool dragging = false;
    };
    Runtime& runtime_;
    std::map<int, Finger> fingers_;
};

} // namespace dovrel
