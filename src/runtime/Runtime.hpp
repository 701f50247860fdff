#pragma once

#include "platform/Services.hpp"
#include "runtime/FrameClock.hpp"
#include "runtime/LayoutLoader.hpp"
#include "runtime/Lifecycle.hpp"
#include "runtime/PlaneCollider.hpp"
#include "runtime/RectTransform.hpp"
#include "runtime/Scene.hpp"
#include "runtime/TaskScheduler.hpp"
#include "runtime/TouchDispatcher.hpp"
#include "runtime/ViewCamera.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dovrel {

class ControllerFactory;

// Draws the loaded screen; the window and the headless output each hand one in.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void render(const class Runtime& runtime) = 0;
};

// The hosting runtime: one frame loop over the loaded screen. One frame does, in order:
//  1. pump the platform (input, finished HTTP requests, waiting preference writes, its clock);
//  2. perform a screen load requested during the previous frame;
//  3. taps and drags of this frame's touches; then the set-up passes over the active objects
//     in tree order (created, becameActive, beforeFirstFrame) and the every-frame pass;
//  4. resume tasks whose wait is over;
//  5. set up what became active since step 3, then render, unless this frame replaced the shown
//     screen: a new screen is first drawn in the frame after its load, so that building and
//     setting it up and its first drawing (textures, texts) fall in two frames;
//  6. resume tasks waiting for the end of the frame and set up what they showed; one step of
//     the preparation of a screen about to be loaded; free what was destroyed; quit if asked.
// An object activated outside the set-up passes has its created and becameActive handlers run
// at once (Lifecycle), so nothing is drawn before its handlers have run.
class Runtime {
public:
    static constexpr Vec2 referenceSize{1080.0f, 1920.0f};

    Runtime(Services& services, const ControllerFactory& controllers);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    Services& services() const { return services_; }
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    TaskScheduler& tasks() { return tasks_; }
    Scene& scene() { return scene_; }
    const Scene& scene() const { return scene_; }
    // The scene's objects report their activations here.
    Lifecycle& lifecycle() { return lifecycle_; }

    // Screens, by build index: the load happens at the start of the next frame. While a screen
    // is shown, an index with no layout is logged and the screen stays; with none shown yet, the
    // load fails with a LayoutError. A load after the first screen's waits, asked for, until every
    // resource is there (Resources::complete).
    void loadScreen(int index);
    // By the name in its layout; starts now, completes at the start of the next frame (asked for
    // before every resource is there, the name is looked up once they are).
    void loadScreenAsync(const std::string& name);
    // The one-off work of loading this screen, begun before its load is asked (during the fade
    // that precedes it): its layout's pictures are decoded between frames, about
    // preparedPixelsPerFrame pixels a frame, and held until the next load, which then finds them
    // decoded.
    void prepareScreen(int index);
    // Prepares the screen, then loads it at the start of the frame after its preparation is
    // complete (a few frames; the shown screen goes on meanwhile). A load asked later, or the
    // preparation of another screen, replaces this one.
    void loadScreenPrepared(int index);
    // Pictures a preparation decodes in one frame: it stops once it has decoded this many pixels
    // (at least one picture).
    static constexpr std::size_t preparedPixelsPerFrame = 256 * 1024;
    int activeScreenIndex() const { return screen_ ? screen_->index : -1; }
    const LoadedScreen* activeScreen() const { return screen_.get(); }
    // A new instance of the template under parent (null: at the root). When it is active, its
    // created and becameActive handlers have run on return; its beforeFirstFrame handlers run
    // before it is first drawn, so the caller can set the fields they read.
    SceneObject& instantiate(const Template& t, SceneObject* parent = nullptr);

    // One frame; measured is the real frame duration (ignored with a fixed step).
    void step(float measured = 0.0f);
    // Runs frames with the fixed step for this many seconds of frame time.
    void runFor(double seconds);

    // Quits at the end of this frame: every quit handler runs once, then the loop stops.
    void quit() { quitRequested_ = true; }
    bool finished() const { return finished_; }

    // Screen geometry: pixels, and the factor from layout reference pixels to screen pixels.
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    Vec2 screenSize() const { return screenSize_; }
    float uiScale() const;
    ScreenRect screenRect(const SceneObject& object) const;

    // Nearest plane collider on the ray.
    std::optional<std::pair<PlaneCollider*, RaycastHit>> raycast(const Ray& ray) const;

    TouchDispatcher& touches() { return touches_; }
    const TouchDispatcher& touches() const { return touches_; }
    void setRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    // Called at the start of each frame with its duration, e.g. to advance a simulated phone.
    void setPlatformPump(std::function<void(float)> pump) { pump_ = std::move(pump); }

private:
    // Whether a screen was loaded.
    bool performLoad();
    void prepareStep();
    bool prepared(int index) const;

    // The pictures of a screen about to be loaded: names to decode, and those decoded.
    struct Preparation {
        int index = -1;
        bool named = false;
        std::vector<std::string> names;
        std::vector<PicturePtr> held;
    };
    struct PendingLoad {
        int index = -1;
        bool afterPreparation = false;
    };

    Services& services_;
    FrameClock clock_;
    TaskScheduler tasks_;
    Scene scene_;
    Lifecycle lifecycle_;
    LayoutLoader layouts_;
    TouchDispatcher touches_;
    std::unique_ptr<LoadedScreen> screen_;
    std::optional<PendingLoad> pendingLoad_;
    std::optional<std::string> pendingName_; // asked for by name before the resources were all in
    std::optional<Preparation> prepared_;
    Vec2 screenSize_ = referenceSize;
    FrameRenderer* renderer_ = nullptr;
    std::function<void(float)> pump_;
    bool quitRequested_ = false;
    bool finished_ = false;
};

} // namespace dovrel
