/*
 * Keeps one node of the object tree: whether it shows, how its local transform maps to world
 * space, and which components and tasks it carries. Flags and transforms are stored locally, and
 * world answers are worked out on each call by walking up parent_, so nothing has to be refreshed
 * when an ancestor moves. Changes of visibility and components are reported to the runtime after
 * the object's own fields are set.
 */
#include "runtime/SceneObject.hpp"

#include "runtime/Runtime.hpp"

#include <algorithm>

namespace dovrel {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_ || o->destroyed_) {
            return false;
        }
    }
    return true;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    // Read before the flag changes. Under a hidden ancestor the object is inactive both before and
    // after, so only the flag and the revision change.
    const bool wasActive = activeInHierarchy();
    active_ = active;
    runtime_->scene().changed();
    if (wasActive && !active) {
        notifyDeactivated();
    } else if (!wasActive && activeInHierarchy()) {
        runtime_->lifecycle().activated(*this);
    }
}

void SceneObject::notifyDeactivated() {
    runtime_->scene().endTasksOf(*this);
    for (const auto& c : components_) {
        c->activeNotified_ = false;
    }
    for (const auto& child : children_) {
        child->notifyDeactivated();
    }
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    runtime_->scene().reparent(*this, parent, keepWorld);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
        if (SceneObject* found = child->findChild(name)) {
            return found;
        }
    }
    return nullptr;
}

int SceneObject::siblingIndex() const {
    const auto& siblings = parent_ != nullptr ? parent_->children_ : runtime_->scene().roots();
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& p) { return p.get() == this; });
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

// Scales, then turns, then moves, and hands the result to the parent. With scale 2, a
// counterclockwise quarter turn about z and position (5, 0, 0), local (1, 0, 0) becomes (2, 0, 0),
// (0, 2, 0), then (5, 2, 0).
Vec3 SceneObject::transformPoint(Vec3 local) const {
    Vec3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    p = localRotation * p + localPosition;
    return parent_ != nullptr ? parent_->transformPoint(p) : p;
}

Vec3 SceneObject::position() const {
    return parent_ != nullptr ? parent_->transformPoint(localPosition) : localPosition;
}

Quat SceneObject::rotation() const {
    return parent_ != nullptr ? parent_->rotation() * localRotation : localRotation;
}

// Undoes the parent's move, turn and scale in that order. Under an unrotated parent at x 10 with
// scale 2, world x 16 gives local x 3. An axis whose scale is zero gets 0 instead of a division by
// zero.
void SceneObject::setPosition(Vec3 world) {
    if (parent_ == nullptr) {
        localPosition = world;
        return;
    }
    const Vec3 s = parent_->localScaleInWorld();
    Vec3 p = inverse(parent_->rotation()) * (world - parent_->position());
    localPosition = {s.x != 0.0f ? p.x / s.x : 0.0f, s.y != 0.0f ? p.y / s.y : 0.0f,
                     s.z != 0.0f ? p.z / s.z : 0.0f};
}

void SceneObject::setRotation(Quat world) {
    localRotation = parent_ != nullptr ? inverse(parent_->rotation()) * world : world;
}

Vec3 SceneObject::localScaleInWorld() const {
    Vec3 s = localScale;
    for (const SceneObject* p = parent_; p != nullptr; p = p->parent_) {
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    }
    return s;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    // Taken before the move, since component is null afterwards.
    Component& attached = *component;
    components_.push_back(std::move(component));
    runtime_->scene().changed();
    runtime_->lifecycle().added(*this, attached);
}

void SceneObject::startTask(Task task) {
    if (!activeInHierarchy()) {
        return; // a hidden object runs no tasks; the task is dropped unstarted
    }
    runtime_->tasks().start(std::move(task), this, runtime_->clock().timeSinceStart());
}

} // namespace dovrel
