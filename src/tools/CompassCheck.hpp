#pragma once

#include "runtime/Task.hpp"

namespace dovrel {

class Compass;
class SceneObject;

// The check for a usable compass that the orientation screen and the compass guide start when
// they become active.
class CompassCheck {
public:
    CompassCheck() = delete;

    // Waits 1 second, then shows message when the compass is not enabled or its magnetic heading
    // reads exactly 0.0; otherwise does nothing. Runs once. compass and message outlive the task
    // (the task belongs to the object that holds the message).
    static Task run(const Compass& compass, SceneObject& message);
};

} // namespace dovrel
