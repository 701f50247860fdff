#include "app/ControllerRegistry.hpp"
#include "app/Settings.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/sqlite/PreferencePath.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/Runtime.hpp"

#include <iostream>

using namespace dovrel;

namespace {
// Headless boot: the runtime on the first screen with the fixed step for a few seconds.
int runHeadless(const Settings& settings, const char* argv0, double seconds) {
    SimulatedDevice::Config config;
    config.preferences = settings.preferencesPath.empty()
                             ? defaultPreferencePath()
                             : std::filesystem::path(settings.preferencesPath);
    config.resources = settings.resourcesPath.empty()
                           ? findResourceRoot(argv0)
                           : std::filesystem::path(settings.resourcesPath);
    config.logStream = &std::cerr;
    config.version = std::to_string(settings.version);
    SimulatedDevice device(config);
    const ControllerRegistry controllers = ControllerRegistry::application();
    Runtime runtime(device.services(), controllers);
    runtime.setPlatformPump([&](float dt) { device.phone().advance(dt); });
    runtime.loadScreen(0);
    runtime.runFor(seconds);
    runtime.quit();
    runtime.step();
    device.log().info("headless run ended after " + std::to_string(runtime.clock().frameCount()) +
                      " frames");
    return 0;
}
} // namespace

int main(int /*argc*/, char** argv) {
    try {
        return runHeadless(Settings::fromEnvironment(), argv[0], 3.0);
    } catch (const LayoutError& e) {
        std::cerr << "E " << e.what() << '\n';
        return 1;
    }
}
