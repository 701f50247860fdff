#pragma once

#include "MemoryPreferences.hpp"
#include "PackagedResources.hpp"
#include "ProcessStateGuard.hpp"
#include "TempDir.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace dovrel::test {

// How a FlowSession starts: the resources and settings (by default the packaged ones and the
// build's, with no map or version service), the preference store (the session's own in memory,
// unless the test hands one in or names a preference file, which then keeps what a restart
// finds), the HTTP client (the platform's unless the test hands one in) and the screen size.
// What is handed in outlives the session.
struct FlowOptions {
    std::filesystem::path resources = packagedResources();
    ProcessStart start{};
    Preferences* store = nullptr;
    std::filesystem::path preferenceFile{};
    Http* http = nullptr;
    Vec2 screenSize = Runtime::referenceSize;
};

// The application on the simulated phone, with the fixed frame step, started at the splash
// screen as the options say; its process state is reset before and after.
class FlowSession {
public:
    explicit FlowSession(FlowOptions options = {});

    AppSession& session() { return *session_; }
    Runtime& runtime() { return session_->runtime(); }
    SimulatedDevice& device() { return *device_; }
    SimPhone& phone() { return device_->phone(); }
    Preferences& preferences() { return device_->services().preferences; }
    const TempDir& folder() const { return dir_; }

    // Runs frames until done() holds after one, at most maxFrames; the frames run, or -1 when
    // done() never held.
    int framesUntil(const std::function<bool()>& done, int maxFrames);
    // The first shown object with the name, or null.
    SceneObject* find(std::string_view name) { return runtime().scene().find(name); }

private:
    ProcessStateGuard processState_;
    TempDir dir_;
    MemoryPreferences memoryStore_;
    ControllerRegistry controllers_ = ControllerRegistry::application();
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<AppSession> session_;
};

} // namespace dovrel::test
