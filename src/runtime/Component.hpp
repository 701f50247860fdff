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
//
// The every-frame pass calls only the components with every-frame work: one that does not
// override everyFrame is left out after its first call, and one may leave the pass while it has
// nothing to do (restEveryFrame) and come back (resumeEveryFrame), so that a frame's cost does
// not grow with idle widgets.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void created() {}
    virtual void becameActive() {}
    virtual void beforeFirstFrame() {}
    // The default has nothing to do: the pass leaves the component out from then on.
    virtual void everyFrame() { restEveryFrame(); }
    virtual void quitting() {}

    SceneObject& object() const { return *object_; }
    Runtime& runtime() const;
    // Starts a task owned by this component's object.
    void startTask(Task task) const;

protected:
    // Leaves the every-frame pass until resumeEveryFrame.
    void restEveryFrame() { everyFrameWork_ = false; }
    // Comes back to the every-frame pass; called during the pass, the component is called in
    // this pass still when it comes later in tree order than the one being called.
    void resumeEveryFrame();

private:
    friend class SceneObject;
    friend class Lifecycle;
    SceneObject* object_ = nullptr;
    bool createdCalled_ = false;
    bool activeNotified_ = false;
    bool startCalled_ = false;
    bool everyFrameWork_ = true; // the every-frame pass calls it
    bool inFramePass_ = false;   // held in the every-frame pass's list
};

} // namespace dovrel
