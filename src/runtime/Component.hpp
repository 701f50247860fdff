#pragma once

#include "runtime/Task.hpp"

namespace dovrel {

class Runtime;
class SceneObject;

// Behaviour attached to a scene object. The frame loop calls the five moments (Lifecycle):
// created (once, when the object is first active), becameActive (each activation),
// beforeFirstFrame (once, before the first everyFrame and before the object is first drawn),
// everyFrame, and quitting (once, when the application quits, if created and not destroyed by
// then).
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void created() {}
    virtual void becameActive() {}
    virtual void beforeFirstFrame() {}
    virtual void everyFrame() {}
    virtual void quitting() {}

    SceneObject& object() const { return *object_; }
    Runtime& runtime() const;
    // Starts a task owned by this component's object.
    void startTask(Task task) const;

private:
    friend class SceneObject;
    friend class Lifecycle;
    SceneObject* object_ = nullptr;
    bool createdCalled_ = false;
    bool activeNotified_ = false;
    bool startCalled_ = false;
};

} // namespace dovrel
