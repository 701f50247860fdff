#include "runtime/Runtime.hpp"

#include "platform/Http.hpp"
#include "platform/Receiver.hpp"
#include "runtime/Controller.hpp"
#include "runtime/Image.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/PlaneCollider.hpp"

#include <algorithm>

namespace dovrel {

Runtime::Runtime(Services& services, const ControllerFactory& controllers)
    : services_(services), scene_(*this, tasks_), lifecycle_(scene_), layouts_(*this, controllers),
      touches_(*this) {}

Runtime::~Runtime() {
    // Must happen here: collecting calls into lifecycle_, which is destroyed before scene_. The
    // scene's own destructor then finds nothing left to free.
    scene_.clear();
    tasks_.cancelAll();
}

void Runtime::loadScreen(int index) {
    pendingLoad_ = PendingLoad{index, false};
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
    loadScreen(index);
}

void Runtime::prepareScreen(int index) {
    if (!prepared_ || prepared_->index != index) {
        prepared_ = Preparation{index, false, {}, {}};
    }
    // Another screen announced: a load waiting for its own preparation would never come.
    if (pendingLoad_ && pendingLoad_->afterPreparation && pendingLoad_->index != index) {
        pendingLoad_.reset();
    }
}

void Runtime::loadScreenPrepared(int index) {
    prepareScreen(index);
    pendingLoad_ = PendingLoad{index, true};
    pendingName_.reset();
}

bool Runtime::prepared(int index) const {
    return prepared_ && prepared_->index == index && prepared_->named &&
           prepared_->held.size() == prepared_->names.size();
}

// One step a frame, so that no frame takes the whole of it: the layout's picture names, then
// pictures until about preparedPixelsPerFrame pixels are decoded.
void Runtime::prepareStep() {
    if (!prepared_ || !services_.resources.complete()) {
        return;
    }
    Preparation& p = *prepared_;
    if (!p.named) {
        p.names = layouts_.pictureNames(p.index);
        p.named = true;
        return;
    }
    std::size_t pixels = 0;
    while (pixels < preparedPixelsPerFrame && p.held.size() < p.names.size()) {
        PicturePtr picture = services_.resources.picture(p.names[p.held.size()]);
        if (picture) {
            pixels += static_cast<std::size_t>(picture->width) *
                      static_cast<std::size_t>(picture->height);
        }
        p.held.push_back(std::move(picture));
    }
}

SceneObject& Runtime::instantiate(const Template& t, SceneObject* parent) {
    SceneObject* instance = nullptr;
    {
        // This scope has to close before activated is called, which runs no handlers while a build
        // is open.
        const Lifecycle::Building building(lifecycle_);
        instance = &layouts_.instantiate(t, parent, screen_.get());
    }
    if (instance->activeInHierarchy()) {
        lifecycle_.activated(*instance);
    }
    return *instance;
}

bool Runtime::performLoad() {
    // A screen after the first waits, asked for, until every resource is there.
    if (screen_ && !services_.resources.complete()) {
        return false;
    }
    if (pendingName_) {
        loadScreenAsync(std::string(*pendingName_));
    }
    if (!pendingLoad_ || (pendingLoad_->afterPreparation && !prepared(pendingLoad_->index))) {
        return false;
    }
    const int index = pendingLoad_->index;
    pendingLoad_.reset();
    if (screen_ && !layouts_.exists(index)) { // a running application keeps its screen
        services_.log.error("no screen with build index " + std::to_string(index));
        return false;
    }
    // The shown screen's pictures live until the new one is built, so that a picture both show
    // is not decoded again and keeps its texture.
    std::vector<PicturePtr> shown;
    for (SceneObject* o : scene_.all()) {
        const auto* image = o->get<Image>();
        if (image != nullptr && !image->pictureName.empty() && image->picture) {
            shown.push_back(image->picture);
        }
    }
    touches_.clear();
    scene_.clearForLoad();
    scene_.collect();
    screen_.reset();
    const Lifecycle::Building building(lifecycle_); // the frame's set-up passes take it up
    screen_ = layouts_.load(index);
    prepared_.reset(); // the screen holds its pictures now
    clock_.markScreenLoaded();
    return true;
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
    const bool shownBefore = screen_ != nullptr;
    const bool loaded = performLoad();
    touches_.dispatch();
    lifecycle_.setUp();
    lifecycle_.everyFrame();
    tasks_.resumeTimed(clock_.timeSinceStart());
    lifecycle_.setUp(); // what the tasks showed is set up before it is drawn
    // A screen that replaced another is first drawn in the next frame: meanwhile the frame drawn
    // before stays shown (the fader's black after a fade-out).
    if (renderer_ != nullptr && !(loaded && shownBefore)) {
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
    // The tolerance stops rounding from adding a frame: ten additions of 0.1 in doubles end just
    // below 1.0.
    while (!finished_ && clock_.timeSinceStart() + 1e-9 < end) {
        step();
    }
}

// The smaller ratio makes the reference area fit both ways: 2160 by 1920 gives min(2, 1) = 1.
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
        // Strictly nearer wins, so on equal distances the first in tree order is kept.
        if (auto hit = collider->raycast(ray);
            hit && (!best || hit->distance < best->second.distance)) {
            best = std::make_pair(collider, *hit);
        }
    }
    return best;
}

} // namespace dovrel
