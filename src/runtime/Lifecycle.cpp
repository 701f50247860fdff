#include "runtime/Lifecycle.hpp"

#include "runtime/Scene.hpp"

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
    case Moment::EveryFrame:
        return c.startCalled_ && c.activeNotified_;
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
            case Moment::EveryFrame:
                c.everyFrame();
                break;
            }
        }
    }
}

void Lifecycle::setUp() {
    // One round sets up everything that was due when it began; an object activated or a
    // component added during it makes another round.
    while (pending_) {
        pending_ = false;
        {
            const FlagScope createdPass(inCreatedPass_);
            pass(Moment::Created, scene_.all());
        }
        pass(Moment::BecameActive, scene_.all());
        pass(Moment::BeforeFirstFrame, scene_.all());
    }
}

void Lifecycle::everyFrame() {
    pass(Moment::EveryFrame, scene_.all());
}

void Lifecycle::activated(SceneObject& object) {
    pending_ = true; // its before-first-frame handlers, or all of them after a build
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
