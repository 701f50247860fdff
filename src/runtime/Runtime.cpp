#include "runtime/Runtime.hpp"

#include "runtime/Controller.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/PlaneCollider.hpp"

#include <algorithm>

namespace dovrel {

Runtime::Runtime(Services& services, const ControllerFactory& controllers)
    : services_(services), scene_(*this, tasks_), layouts_(*this, controllers), touches_(*this) {}

Runtime::~Runtime() {
    scene_.clear();
    tasks_.cancelAll();
}

void Runtime::loadScreen(int index) {
    pendingLoad_ = index;
}

void Runtime::loadScreenAsync(const std::string& name) {
    const int index = layouts_.indexOf(name);
    if (index < 0) {
        services_.log.error("no screen named " + name);
        return;
    }
    pendingLoad_ = index;
}

SceneObject& Runtime::instantiate(const Template& t, SceneObject* parent) {
    return layouts_.instantiate(t, parent, screen_.get());
}

void Runtime::performLoad() {
    if (!pendingLoad_) {
        return;
    }
    const int index = *pendingLoad_;
    pendingLoad_.reset();
    if (screen_ && !layouts_.exists(index)) { // a running application keeps its screen
        services_.log.error("no screen with build index " + std::to_string(index));
        return;
    }
    touches_.clear();
    scene_.clearForLoad();
    scene_.collect();
    screen_.reset();
    screen_ = layouts_.load(index);
    clock_.markScreenLoaded();
}

void Runtime::runComponents() {
    // Each moment is a pass over a snapshot of the tree, so every created handler of a frame
    // runs before any beforeFirstFrame, and that before any everyFrame. Objects made during a
    // pass join in the next one.
    enum class Moment { Created, Activated, Started, Frame };
    for (Moment m : {Moment::Created, Moment::Activated, Moment::Started, Moment::Frame}) {
        for (SceneObject* o : scene_.all()) {
            // Components may be added while a handler runs: index, do not iterate.
            for (std::size_t i = 0; i < o->components().size(); ++i) {
                if (!o->activeInHierarchy()) {
                    break;
                }
                Component& c = *o->components()[i];
                switch (m) {
                case Moment::Created:
                    if (!c.createdCalled_) {
                        c.createdCalled_ = true;
                        c.created();
                    }
                    break;
                case Moment::Activated:
                    if (c.createdCalled_ && !c.activeNotified_) {
                        c.activeNotified_ = true;
                        c.becameActive();
                    }
                    break;
                case Moment::Started:
                    if (c.activeNotified_ && !c.startCalled_) {
                        c.startCalled_ = true;
                        c.beforeFirstFrame();
                    }
                    break;
                case Moment::Frame:
                    if (c.startCalled_ && c.activeNotified_) {
                        c.everyFrame();
                    }
                    break;
                }
            }
        }
    }
}

void Runtime::runQuitHandlers() {
    for (SceneObject* o : scene_.all()) {
        for (std::size_t i = 0; i < o->components().size(); ++i) {
            Component& c = *o->components()[i];
            if (c.createdCalled_ && !o->destroyed()) {
                c.quitting();
            }
        }
    }
}

void Runtime::step(float measured) {
    if (finished_) {
        return;
    }
    clock_.beginFrame(measured);
    services_.input.pump();
    services_.http.pump();
    services_.preferences.pump();
    if (pump_) {
        pump_(clock_.deltaTime());
    }
    performLoad();
    touches_.dispatch();
    runComponents();
    tasks_.resumeTimed(clock_.timeSinceStart());
    if (renderer_ != nullptr) {
        renderer_->render(*this);
    }
    tasks_.resumeEndOfFrame(clock_.timeSinceStart());
    scene_.collect();
    if (quitRequested_) {
        runQuitHandlers();
        finished_ = true;
    }
}

void Runtime::runFor(double seconds) {
    const double end = clock_.timeSinceStart() + seconds;
    while (!finished_ && clock_.timeSinceStart() + 1e-9 < end) {
        step();
    }
}

float Runtime::uiScale() const {
    return std::min(screenSize_.x / referenceSize.x, screenSize_.y / referenceSize.y);
}

ScreenRect Runtime::screenRect(const SceneObject& object) const {
    const ScreenRect parent = object.parent() != nullptr
                                  ? screenRect(*object.parent())
                                  : ScreenRect{0.0f, 0.0f, screenSize_.x, screenSize_.y};
    return object.rect.resolve(parent, uiScale());
}

std::optional<std::pair<PlaneCollider*, RaycastHit>> Runtime::raycast(const Ray& ray) const {
    std::optional<std::pair<PlaneCollider*, RaycastHit>> best;
    for (SceneObject* o : scene_.all()) {
        auto* collider = o->get<PlaneCollider>();
        if (collider == nullptr || !o->activeInHierarchy()) {
            continue;
        }
        if (auto hit = collider->raycast(ray);
            hit && (!best || hit->distance < best->second.distance)) {
            best = std::make_pair(collider, *hit);
        }
    }
    return best;
}

} // namespace dovrel
