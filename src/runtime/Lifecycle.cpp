#include "runtime/Lifecycle.hpp"

#include "runtime/Scene.hpp"

#include <algorithm>
#include <utility>

namespace dovrel {

namespace {

// The object and its active descendants, in tree order.
void collectActive(SceneObject& object, std::vector<SceneObject*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    out.push_back(&object);
    for (const auto& child : object.children()) {
        collectActive(*child, out);
    }
}

std::vector<SceneObject*> activeSubtree(SceneObject& object) {
    std::vector<SceneObject*> out;
    collectActive(object, out);
    return out;
}

// Sibling indices from the root down to the object: tree order is the order of these paths.
std::vector<int> pathOf(const SceneObject& object) {
    std::vector<int> path;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        path.push_back(o->siblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Sets a flag for the life of the scope; a handler that throws leaves it as it was.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), saved_(std::exchange(flag, true)) {}
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = saved_; }

private:
    bool& flag_;
    bool saved_;
};

} // namespace

bool Lifecycle::due(const Component& c, Moment moment) {
    switch (moment) {
    case Moment::Created:
        return !c.createdCalled_;
    case Moment::BecameActive:
        return c.createdCalled_ && !c.activeNotified_;
    case Moment::BeforeFirstFrame:
        return c.activeNotified_ && !c.startCalled_;
    }
    return false;
}

void Lifecycle::pass(Moment moment, const std::vector<SceneObject*>& objects) {
    // Objects destroyed meanwhile stay allocated until the end of the frame and count as
    // inactive; components may be added while a handler runs: index, do not iterate.
    for (SceneObject* o : objects) {
        for (std::size_t i = 0; i < o->components().size(); ++i) {
            if (!o->activeInHierarchy()) {
                break;
            }
            Component& c = *o->components()[i];
            if (!due(c, moment)) {
                continue;
            }
            switch (moment) {
            case Moment::Created:
                c.createdCalled_ = true;
                c.created();
                break;
            case Moment::BecameActive:
                c.activeNotified_ = true;
                c.becameActive();
                break;
            case Moment::BeforeFirstFrame:
                c.startCalled_ = true;
                c.beforeFirstFrame();
                break;
            }
        }
    }
}

void Lifecycle::mark(SceneObject& object) {
    pending_ = true;
    if (everywhere_ || std::find(marked_.begin(), marked_.end(), &object) != marked_.end()) {
        return;
    }
    if (marked_.size() == maxMarked) {
        everywhere_ = true;
        marked_.clear();
        return;
    }
    marked_.push_back(&object);
}

void Lifecycle::added(SceneObject& object, Component& component) {
    mark(object);
    if (component.everyFrameWork_) {
        join(component);
    }
}

void Lifecycle::resumed(Component& component) {
    join(component);
}

std::vector<int> Lifecycle::placeOf(const Component& component) {
    const SceneObject& object = *component.object_;
    std::vector<int> place = pathOf(object);
    const auto& components = object.components();
    const auto it = std::find_if(components.begin(), components.end(),
                                 [&](const auto& c) { return c.get() == &component; });
    place.push_back(static_cast<int>(it - components.begin()));
    return place;
}

void Lifecycle::join(Component& component) {
    if (component.inFramePass_) {
        return; // a member still: it rested during this pass and came back
    }
    component.inFramePass_ = true;
    if (!inFramePass_) {
        members_.push_back({&component, {}});
        ordered_ = false;
        return;
    }
    // During the pass, one later in tree order than the one being called is called in it.
    std::vector<int> place = placeOf(component);
    if (place > members_[passing_].place) {
        const auto at = std::upper_bound(
            members_.begin() + static_cast<std::ptrdiff_t>(passing_) + 1, members_.end(), place,
            [](const std::vector<int>& p, const Member& m) { return p < m.place; });
        members_.insert(at, Member{&component, std::move(place)});
    } else {
        joining_.push_back(&component);
    }
}

void Lifecycle::order() {
    if (ordered_ && orderedRevision_ == scene_.revision()) {
        return;
    }
    std::erase_if(members_, [](const Member& m) {
        if (m.component->object_->destroyed()) {
            m.component->inFramePass_ = false;
            return true;
        }
        return false;
    });
    for (Member& m : members_) {
        m.place = placeOf(*m.component);
    }
    std::stable_sort(members_.begin(), members_.end(),
                     [](const Member& a, const Member& b) { return a.place < b.place; });
    ordered_ = true;
    orderedRevision_ = scene_.revision();
}

void Lifecycle::freeing() {
    if (!marked_.empty()) { // a marked object may be among the freed
        everywhere_ = true;
        marked_.clear();
    }
    const auto gone = [](Component* c) { return c->object_->destroyed(); };
    std::erase_if(members_, [&](const Member& m) { return gone(m.component); });
    std::erase_if(joining_, gone);
}

std::vector<SceneObject*> Lifecycle::walked(bool everywhere,
                                            const std::vector<SceneObject*>& round) const {
    if (everywhere || everywhere_) {
        return scene_.all();
    }
    std::vector<std::pair<std::vector<int>, SceneObject*>> roots;
    for (const std::vector<SceneObject*>* list : {&round, &marked_}) {
        for (SceneObject* o : *list) {
            if (!o->destroyed()) {
                roots.emplace_back(pathOf(*o), o);
            }
        }
    }
    std::sort(roots.begin(), roots.end());
    std::vector<SceneObject*> out;
    const std::vector<int>* last = nullptr;
    for (const auto& [path, object] : roots) {
        // Walked already when it is, or lies under, the root before it.
        if (last != nullptr && path.size() >= last->size() &&
            std::equal(last->begin(), last->end(), path.begin())) {
            continue;
        }
        last = &path;
        collectActive(*object, out);
    }
    return out;
}

void Lifecycle::setUp() {
    // One round sets up everything that was due when it began; an object activated or a
    // component added during it makes another round. Each pass walks what was marked before the
    // round and what its handlers have marked since.
    while (pending_) {
        pending_ = false;
        const bool everywhere = std::exchange(everywhere_, false);
        const std::vector<SceneObject*> round = std::exchange(marked_, {});
        try {
            {
                const FlagScope createdPass(inCreatedPass_);
                pass(Moment::Created, walked(everywhere, round));
            }
            pass(Moment::BecameActive, walked(everywhere, round));
            pass(Moment::BeforeFirstFrame, walked(everywhere, round));
        } catch (...) {
            everywhere_ = true; // what the round left undone may be anywhere
            throw;
        }
    }
}

void Lifecycle::everyFrame() {
    order();
    {
        const FlagScope pass(inFramePass_);
        // Members may be inserted after the one being called: index, do not iterate.
        for (passing_ = 0; passing_ < members_.size(); ++passing_) {
            Component& c = *members_[passing_].component;
            if (c.startCalled_ && c.activeNotified_ && c.object_->activeInHierarchy()) {
                c.everyFrame();
            }
        }
    }
    std::erase_if(members_, [](const Member& m) {
        if (!m.component->everyFrameWork_) {
            m.component->inFramePass_ = false;
            return true;
        }
        return false;
    });
    for (Component* c : std::exchange(joining_, {})) {
        members_.push_back({c, {}});
        ordered_ = false;
    }
}

void Lifecycle::activated(SceneObject& object) {
    mark(object); // its before-first-frame handlers, or all of them after a build
    if (building_ > 0) {
        return;
    }
    pass(Moment::Created, activeSubtree(object));
    if (!inCreatedPass_) {
        pass(Moment::BecameActive, activeSubtree(object));
    }
}

void Lifecycle::quit() {
    for (SceneObject* o : scene_.all()) {
        for (std::size_t i = 0; i < o->components().size(); ++i) {
            Component& c = *o->components()[i];
            if (c.createdCalled_ && !o->destroyed()) {
                c.quitting();
            }
        }
    }
}

} // namespace dovrel
