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

// The application on the simulated phone, with the fixed frame step, started at the splash
// screen of the given resources with the given settings (by default the build's, with no map or
// version service). Its preference store lives in memory unless the test hands in another, and
// its HTTP client is the platform's unless the test hands in one (both outlive the session); its
// process state is reset before and after.
class FlowSession {
public:
    explicit FlowSession(const std::filesystem::path& resources = packagedResources(),
                         ProcessStart start = {}, Preferences* store = nullptr,
                         Http* http = nullptr);

    AppSession& session() { return *session_; }
    Runtime& runtime() { return session_->runtime(); }
    SimulatedDevice& device() { return *device_; }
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
