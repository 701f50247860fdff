#include "runtime/Runtime.hpp"

#include "platform/Http.hpp"
#include "platform/Receiver.hpp"
#include "runtime/Controller.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/PlaneCollider.hpp"

#include <algorithm>

namespace dovrel {

Runtime::Runtime(Services& services, const ControllerFactory& controllers)
    : services_(services), scene_(*this, tasks_), lifecycle_(scene_), layouts_(*this, controllers),
      touches_(*this) {}

Runtime::~Runtime() {
    scene_.clear();
    tasks_.cancelAll();
}

void Runtime::loadScreen(int index) {
    pendingLoad_ = index;
    pendingName_.reset();
}

void Runtime::loadScreenAsync(const std::string& name) {
    pendingName_.reset();
    if (screen_ && !services_.resources.complete()) {
        pendingLoad_.reset();
        pendingName_ = name;
        return;
    }
    const int index = layouts_.indexOf(name);
    if (index < 0) {
        services_.log.error("no screen named " + name);
        return;
    }
    pendingLoad_ = index;
}

void Runtime::prepareScreen(int index) {
    if (!prepared_ || prepared_->index != index) {
        prepared_ = Preparation{index, false, {}, {}};
    }
}

// One step a frame, so that no frame takes the whole of it: the layout's picture names, then
// one picture.
void Runtime::prepareStep() {
    if (!prepared_ || !services_.resources.complete()) {
        return;
    }
    Preparation& p = *prepared_;
    if (!p.named) {
        p.names = layouts_.pictureNames(p.index);
        p.named = true;
    } else if (p.held.size() < p.names.size()) {
        p.held.push_back(services_.resources.picture(p.names[p.held.size()]));
    }
}

SceneObject& Runtime::instantiate(const Template& t, SceneObject* parent) {
    SceneObject* instance = nullptr;
    {
        const Lifecycle::Building building(lifecycle_);
        instance = &layouts_.instantiate(t, parent, screen_.get());
    }
    if (instance->activeInHierarchy()) {
        lifecycle_.activated(*instance);
    }
    return *instance;
}

void Runtime::performLoad() {
    // A screen after the first waits, asked for, until every resource is there.
    if (screen_ && !services_.resources.complete()) {
        return;
    }
    if (pendingName_) {
        loadScreenAsync(std::string(*pendingName_));
    }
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
    const Lifecycle::Building building(lifecycle_); // the frame's set-up passes take it up
    screen_ = layouts_.load(index);
    prepared_.reset(); // the screen holds its pictures now
    clock_.markScreenLoaded();
}

void Runtime::step(float measured) {
    if (finished_) {
        return;
    }
    clock_.beginFrame(measured);
    services_.input.pump();
    services_.http.pump();
    services_.receiver.pump();
    services_.preferences.pump();
    if (pump_) {
        pump_(clock_.deltaTime());
    }
    performLoad();
    touches_.dispatch();
    lifecycle_.setUp();
    lifecycle_.everyFrame();
    tasks_.resumeTimed(clock_.timeSinceStart());
    lifecycle_.setUp(); // what the tasks showed is set up before it is drawn
    if (renderer_ != nullptr) {
        renderer_->render(*this);
    }
    tasks_.resumeEndOfFrame(clock_.timeSinceStart());
    lifecycle_.setUp(); // between frames, what is shown is set up
    prepareStep();
    scene_.collect();
    if (quitRequested_) {
        lifecycle_.quit();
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
