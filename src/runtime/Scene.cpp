/*
 * Owns the object tree through roots_ and each object's children_, and changes its shape only by
 * way of create and detach, which renew the revision that tells Lifecycle to sort again.
 * Destruction has two stages: destroy marks a subtree and moves it to the graveyard, and collect
 * frees it later, so pointers held by running handlers stay valid until then.
 */
#include "runtime/Scene.hpp"

#include "runtime/Runtime.hpp"
#include "runtime/TaskScheduler.hpp"

#include <algorithm>
#include <atomic>

namespace dovrel {

namespace {
// Shared by all scenes, so two scenes do not show the same revision. The first value handed out is
// 1, which differs from the 0 Lifecycle starts with and forces its first sort.
std::atomic<std::uint64_t> lastRevision{0};
} // namespace

Scene::Scene(Runtime& runtime, TaskScheduler& tasks) : runtime_(runtime), tasks_(tasks) {
    changed();
}

void Scene::changed() {
    revision_ = ++lastRevision;
}

Scene::~Scene() {
    clear();
}

SceneObject& Scene::create(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(runtime_, std::move(name));
    SceneObject& ref = *object;
    changed();
    if (parent != nullptr) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return ref;
}

// Returns null when the object is in neither list, as for the top of a subtree already in the
// graveyard. The order of the remaining siblings is kept, since it defines tree order.
std::unique_ptr<SceneObject> Scene::detach(SceneObject& object) {
    auto& siblings = object.parent_ != nullptr ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) {
        return nullptr;
    }
    changed();
    // Ownership is taken before the erase, which would otherwise delete the object.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

void Scene::markDestroyed(SceneObject& object) {
    object.destroyed_ = true;
    tasks_.cancel(&object);
    for (const auto& child : object.children_) {
        markDestroyed(*child);
    }
}

void Scene::destroy(SceneObject& object) {
    // Also covers a descendant of a destroyed object: it was marked with its ancestor and is freed
    // with it.
    if (object.destroyed_) {
        return;
    }
    markDestroyed(object);
    if (auto owned = detach(object)) {
        graveyard_.push_back(std::move(owned));
    }
}

void Scene::keep(SceneObject& object) {
    // Only roots are checked for kept_ when a screen is replaced, so a child has to become a root
    // to survive.
    if (object.parent_ != nullptr) {
        reparent(object, nullptr, true);
    }
    object.kept_ = true;
}

void Scene::reparent(SceneObject& object, SceneObject* parent, bool keepWorld) {
    if (object.parent_ == parent) {
        return;
    }
    for (SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == &object) {
            return; // would make a cycle
        }
    }
    // Read before detaching, because world values depend on the old parent.
    const Vec3 worldPosition = object.position();
    const Quat worldRotation = object.rotation();
    const bool wasActive = object.activeInHierarchy();
    std::unique_ptr<SceneObject> owned = detach(object);
    if (!owned) {
        return;
    }
    if (parent != nullptr) {
        object.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    if (keepWorld) {
        object.setPosition(worldPosition);
        object.setRotation(worldRotation);
    }
    // Only a real change of state is reported, and last, since activated may run handlers at once
    // and they should see the final parent and position.
    if (wasActive && !object.activeInHierarchy()) {
        object.notifyDeactivated();
    } else if (!wasActive && object.activeInHierarchy()) {
        runtime_.lifecycle().activated(object);
    }
}

// Visits a parent before its children, directly over the live lists: visit must not add or remove
// objects. Callers that may do so walk the snapshot from all().
void Scene::forEach(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        visit(o);
        for (const auto& child : o.children_) {
            walk(*child);
        }
    };
    for (const auto& root : roots_) {
        walk(*root);
    }
}

std::vector<SceneObject*> Scene::all() const {
    std::vector<SceneObject*> out;
    forEach([&](SceneObject& o) { out.push_back(&o); });
    return out;
}

SceneObject* Scene::find(std::string_view name) const {
    for (SceneObject* o : all()) {
        if (o->name() == name && o->activeInHierarchy()) {
            return o;
        }
    }
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (SceneObject* o : all()) {
        if (o->tag() == tag && o->activeInHierarchy()) {
            return o;
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : all()) {
        if (o->tag() == tag && o->activeInHierarchy()) {
            out.push_back(o);
        }
    }
    return out;
}

void Scene::clearForLoad() {
    // Gathered first because destroy erases from roots_, which would invalidate the loop above.
    std::vector<SceneObject*> doomed;
    for (const auto& root : roots_) {
        if (!root->kept_) {
            doomed.push_back(root.get());
        }
    }
    for (SceneObject* o : doomed) {
        destroy(*o);
    }
}

// Takes kept roots too, unlike clearForLoad. Each destroy removes the last root, so the loop ends.
void Scene::clear() {
    while (!roots_.empty()) {
        destroy(*roots_.back());
    }
    collect();
}

void Scene::collect() {
    if (!graveyard_.empty()) {
        // Has to precede the clear: it reads the destroyed flag through pointers to the objects
        // about to be freed.
        runtime_.lifecycle().freeing();
        graveyard_.clear();
    }
}

void Scene::endTasksOf(const SceneObject& object) {
    tasks_.cancel(&object);
}

} // namespace dovrel
