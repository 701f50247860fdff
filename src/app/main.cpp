#include "app/AnglesCommand.hpp"
#include "app/AppSession.hpp"
#include "app/CommandLine.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/ScenarioRunner.hpp"
#include "app/Settings.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sqlite/PreferencePath.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

using namespace dovrel;

namespace {

constexpr Vec2 headlessSize{1080.0f, 1920.0f};
constexpr double headlessSeconds = 3.0;

SimulatedDevice::Config deviceConfig(const Settings& settings, const char* argv0,
                                     std::ostream& log) {
    SimulatedDevice::Config config;
    config.preferences = settings.preferencesPath.empty()
                             ? defaultPreferencePath()
                             : std::filesystem::path(settings.preferencesPath);
    config.resources = settings.resourcesPath.empty()
                           ? findResourceRoot(argv0)
                           : std::filesystem::path(settings.resourcesPath);
    config.logStream = &log;
    config.version = formatGeneral(settings.version);
    return config;
}

// The application for a few seconds of frames with the fixed step, then quit.
int runHeadless(const Settings& settings, const CommandLine& line, const char* argv0) {
    SimulatedDevice device(deviceConfig(settings, argv0, std::cerr));
    const ControllerRegistry controllers = ControllerRegistry::application();
    AppSession session(device, controllers, line.size.value_or(headlessSize), nullptr,
                       {settings.language, settings.version});
    session.runtime().runFor(headlessSeconds);
    session.quit();
    device.log().info("headless run ended after " +
                      std::to_string(session.runtime().clock().frameCount()) + " frames");
    return 0;
}

int runScenario(const Settings& settings, const CommandLine& line, const char* argv0) {
    std::ifstream file(line.scenario, std::ios::binary);
    if (!file) {
        std::cerr << "dovrel: cannot read scenario '" << line.scenario << "'\n";
        return 2;
    }
    std::ostringstream script;
    script << file.rdbuf();
    SimulatedDevice device(deviceConfig(settings, argv0, std::cout));
    const ControllerRegistry controllers = ControllerRegistry::application();
    const Vec2 size = line.size.value_or(headlessSize);
    AppSession session(device, controllers, size, nullptr, {settings.language, settings.version});
    // Frames are drawn only for screenshots: drawing leaves the application's state alone.
    HeadlessScreen screen(static_cast<int>(size.x), static_cast<int>(size.y));
    ScreenRenderer renderer(screen.canvas());
    const auto screenshot = [&](const std::filesystem::path& file) -> std::string {
        renderer.render(session.runtime());
        if (!screen.savePng(file.string())) {
            return "cannot write " + file.string();
        }
        device.log().info("screenshot " + file.string());
        return {};
    };
    ScenarioRunner runner(session, device, line.screenshots, screenshot);
    return runner.run(script.str(), std::cout);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    const CommandLine line = CommandLine::parse(args, error);
    if (!error.empty()) {
        std::cerr << "dovrel: " << error << '\n' << CommandLine::usage();
        return 2;
    }
    try {
        const Settings settings = Settings::fromEnvironment();
        switch (line.mode) {
        case CommandLine::Mode::Help:
            std::cout << CommandLine::usage();
            return 0;
        case CommandLine::Mode::Angles:
            return AnglesCommand::run(line.angles, std::cout, std::cerr);
        case CommandLine::Mode::Scenario:
            return runScenario(settings, line, argv[0]);
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Headless:
            return runHeadless(settings, line, argv[0]);
        }
    } catch (const LayoutError& e) {
        std::cerr << "E " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "E dovrel stopped: " << e.what() << '\n';
    }
    return 1;
}
