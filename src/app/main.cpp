#include "app/AnglesCommand.hpp"
#include "app/AppSession.hpp"
#include "app/CatalogueCommand.hpp"
#include "app/CommandLine.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/ScenarioRunner.hpp"
#include "app/Settings.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/WindowShell.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sdl/SdlWindow.hpp"
#include "backends/sqlite/PreferencePath.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

using namespace dovrel;

namespace {

constexpr Vec2 headlessSize{1080.0f, 1920.0f};
constexpr Vec2 windowSize{540.0f, 960.0f};

std::filesystem::path resourceRoot(const Settings& settings, const char* argv0) {
    return settings.resourcesPath.empty() ? findResourceRoot(argv0)
                                          : std::filesystem::path(settings.resourcesPath);
}

SimulatedDevice::Config deviceConfig(const Settings& settings, const char* argv0,
                                     std::ostream& log) {
    SimulatedDevice::Config config;
    config.preferences = settings.preferencesPath.empty()
                             ? defaultPreferencePath()
                             : std::filesystem::path(settings.preferencesPath);
    config.resources = resourceRoot(settings, argv0);
    config.logStream = &log;
    config.version = formatGeneral(settings.version);
    return config;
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

// The packaged demo scenario, headless, with its screenshots in the line's folder.
int runDemo(const Settings& settings, CommandLine line, const char* argv0) {
    line.scenario = (resourceRoot(settings, argv0) / "scenarios" / "demo.txt").string();
    std::cout << "demo scenario " << line.scenario << ", screenshots in "
              << std::filesystem::absolute(line.screenshots).string() << std::endl;
    return runScenario(settings, line, argv0);
}

bool displayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The application in a window; without a display, the demo headless.
int runWindow(const Settings& settings, const CommandLine& line, const char* argv0) {
    if (!displayNamed()) {
        std::cout << "no display: the demo runs headless" << std::endl;
        return runDemo(settings, line, argv0);
    }
    const Vec2 size = line.size.value_or(windowSize);
    std::optional<SdlWindow> window;
    try {
        window.emplace("Dovrel", static_cast<int>(size.x), static_cast<int>(size.y));
    } catch (const std::runtime_error& e) {
        std::cout << e.what() << ": the demo runs headless" << std::endl;
        return runDemo(settings, line, argv0);
    }
    SimulatedDevice device(deviceConfig(settings, argv0, std::cerr));
    const ControllerRegistry controllers = ControllerRegistry::application();
    ScreenRenderer renderer(window->canvas());
    AppSession session(device, controllers, size, &renderer, {settings.language, settings.version});
    WindowShell shell(session, device, *window, line.screenshots);
    std::cout << WindowShell::keyHelp() << "screenshots go to "
              << std::filesystem::absolute(line.screenshots).string() << std::endl;
    shell.run();
    return 0;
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
        case CommandLine::Mode::Catalogue:
            return CatalogueCommand::run(line.catalogue,
                                         resourceRoot(settings, argv[0]) / "satellites.txt",
                                         std::cout, std::cerr);
        case CommandLine::Mode::Scenario:
            return runScenario(settings, line, argv[0]);
        case CommandLine::Mode::Window:
            return runWindow(settings, line, argv[0]);
        case CommandLine::Mode::Headless:
            return runDemo(settings, line, argv[0]);
        }
    } catch (const LayoutError& e) {
        std::cerr << "E " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "E dovrel stopped: " << e.what() << '\n';
    }
    return 1;
}
