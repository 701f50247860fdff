/*
 * Passes a component's requests on to the object that holds it.
 */
#include "runtime/Component.hpp"

#include "runtime/Runtime.hpp"
#include "runtime/SceneObject.hpp"

namespace dovrel {

Runtime& Component::runtime() const {
    return object_->runtime();
}

void Component::resumeEveryFrame() {
    if (everyFrameWork_) {
        return;
    }
    everyFrameWork_ = true;
    // Without an object there is no lifecycle to tell, so the flag alone records the wish.
    if (object_ != nullptr) {
        object_->runtime().lifecycle().resumed(*this);
    }
}

void Component::startTask(Task task) const {
    object_->startTask(std::move(task));
}

} // namespace dovrel
