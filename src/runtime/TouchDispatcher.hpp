#pragma once

#include "math/Vector.hpp"

#include <map>

namespace dovrel {

class Runtime;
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
    // Objects, not components: either may be destroyed while the finger is down, so each is
    // looked up in the scene before use.
    struct Finger {
        SceneObject* pressed = nullptr; // object under the finger at Began
        SceneObject* scroll = nullptr;  // object of the scroll area that the finger may drag
        Vec2 start;
        bool dragging = false;
    };
    Runtime& runtime_;
    std::map<int, Finger> fingers_;
};

} // namespace dovrel
