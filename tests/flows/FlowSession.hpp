#pragma once

#include "TempDir.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace dovrel::test {

// The application on the simulated phone, with the fixed frame step and a preference store in a
// temporary folder, started at the splash screen of the given resources with the given settings
// (by default the build's, with no map or version service).
class FlowSession {
public:
    // The packaged resources of the source tree.
    static std::filesystem::path packagedResources();

    explicit FlowSession(const std::filesystem::path& resources = packagedResources(),
                         ProcessStart start = {});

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
    TempDir dir_;
    ControllerRegistry controllers_ = ControllerRegistry::application();
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<AppSession> session_;
};

} // namespace dovrel::test
