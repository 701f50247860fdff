#pragma once

#include "core/BuildSettings.hpp"
#include "core/LengthUnit.hpp"
#include "math/Vector.hpp"
#include "runtime/Runtime.hpp"
#include "sitemap/SiteMapSettings.hpp"

#include <memory>
#include <string>

namespace dovrel {

class ControllerFactory;
struct Settings;
class FrameRenderer;
class Device;

// What a new process of the application takes from the settings.
struct ProcessStart {
    std::string language{build::language};
    float version = build::version;
    std::string storeHost{build::storeHost};
    std::string supportMail{build::supportMail};
    SiteMapSettings siteMap;
    LengthUnit lengthUnit = LengthUnit::Metres;
    std::string receiver; // the receiver's source given as a setting, empty when none

    // What the run's settings give a new process.
    static ProcessStart from(const Settings& settings);
};

// One run of the application on a device: a runtime that starts at the splash screen, and the
// restart of the process (every process-wide value back to its start, same preference store).
// With the fixed step (headless), a frame starts only once the requests in flight have
// completed (settleRequests).
class AppSession {
public:
    // device, controllers and renderer outlive the session; renderer may be null.
    AppSession(Device& device, const ControllerFactory& controllers, Vec2 screenSize,
               FrameRenderer* renderer, ProcessStart process = {});

    Runtime& runtime() { return *runtime_; }
    // Ends the current run through its quit handlers (if it has not ended), then starts anew.
    void restart();
    // Quits as the exit confirmation does: the quit handlers run at the end of one more frame.
    void quit();

private:
    void start();

    Device& device_;
    const ControllerFactory& controllers_;
    Vec2 screenSize_;
    FrameRenderer* renderer_;
    ProcessStart start_;
    std::unique_ptr<Runtime> runtime_;
};

} // namespace dovrel
