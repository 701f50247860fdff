#pragma once

#include "app/CommandLine.hpp"
#include "app/Settings.hpp"

#include <string>

namespace dovrel {

// The application in the page, started by the web build's main() and kept running by the
// browser after main() returns. The page hands over its arguments (the command line of the
// desktop program: none for the application, --scenario FILE or --headless for a scenario)
// and its settings (Module.dovrelSettings, "DOVREL_..." names as on the desktop).
class WebShell {
public:
    // The folder of the packaged resources in the module's file system.
    static constexpr const char* resources = "/resources";

    // Copies the page's settings into the environment, where Settings reads them; empty, or the
    // one line that refuses a setting the environment cannot hold (and none is copied).
    static std::string takePageSettings();
    // The one line why the application cannot start, on the error stream and to the page
    // (Module.dovrelRefused, Module.onStartRefused), which shows it.
    static void refuseStart(const std::string& reason);
    // The application on the page's canvas, one frame an animation frame in real time, until
    // it quits. The canvas has the page's size in device pixels.
    static void startApplication(const Settings& settings);
    // A scenario on the simulated phone over the browser's store and fetch, one line a browser
    // task so the page stays alive; each frame's requests are fetched when the frame settles
    // them, as the desktop waits for them. The canvas is 1080 x 1920 (or the line's size) and
    // each screenshot is handed to the page (Module.dovrelScreenshots). Its output goes to the
    // console and, with the exit status, to Module.dovrelScenario.
    static void startScenario(const Settings& settings, const CommandLine& line);
};

} // namespace dovrel
