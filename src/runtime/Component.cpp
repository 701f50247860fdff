#include "runtime/Component.hpp"

#include "runtime/SceneObject.hpp"

namespace dovrel {

Runtime& Component::runtime() const {
    return object_->runtime();
}

void Component::startTask(Task task) const {
    object_->startTask(std::move(task));
}

} // namespace dovrel
