/*
 * Reads the command line and the environment and runs the mode they ask for. Help, angles and sky
 * are answered first, since they can start without the settings or the resources folder; the other
 * modes get both in a Start. A window run that finds no display, or cannot make its window, falls
 * back to the demo, which is a scenario run with a packaged script. Errors in the arguments, the
 * settings or the resources end with exit code 2, an exception from a later mode with 1.
 */
#include "app/AppSession.hpp"
#include "app/CommandLine.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/Settings.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/SystemToday.hpp"
#include "app/commands/AnglesCommand.hpp"
#include "app/commands/CatalogueCommand.hpp"
#include "app/commands/SkyCommand.hpp"
#include "app/desktop/DeferredAudio.hpp"
#include "app/desktop/ResourceFolder.hpp"
#include "app/desktop/WindowShell.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sdl/SdlAudio.hpp"
#include "backends/sdl/SdlWindow.hpp"
#include "backends/sqlite/PreferencePath.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

using namespace dovrel;

namespace {

constexpr Vec2 headlessSize{1080.0f, 1920.0f};
constexpr Vec2 windowSize{540.0f, 960.0f};

// What every run of the application starts from: the settings and the resources folder.
struct Start {
    Settings settings;
    std::filesystem::path resources;
};

// Holds what windowed and headless runs have in common. The config keeps the address of log, so
// the stream must live as long as the config and the device made from it.
SimulatedDevice::Config deviceConfig(const Start& start, std::ostream& log) {
    SimulatedDevice::Config config;
    config.preferences = start.settings.preferencesPath.empty()
                             ? defaultPreferencePath()
                             : std::filesystem::path(start.settings.preferencesPath);
    config.resources = start.resources;
    config.logStream = &log;
    config.version = formatGeneral(start.settings.version);
    // Without the setting the folder stays unset, and the desktop host then looks for no V4L2
    // camera.
    if (start.settings.v4l2Camera) {
        config.v4l2Folder = "/dev";
    }
    config.networkReceiver = !start.settings.receiver.empty();
    return config;
}

int runScenario(const Start& start, const CommandLine& line) {
    std::string why;
    // Read before the device is built, so that a script that cannot be read ends the run before
    // any store or session is opened.
    const std::optional<std::string> script = ScenarioRunner::readFile(line.scenario, why);
    if (!script) {
        std::cerr << "dovrel: " << why << '\n';
        return 2;
    }
    SimulatedDevice device(deviceConfig(start, std::cout));
    const ControllerRegistry controllers = ControllerRegistry::application();
    const Vec2 size = line.size.value_or(headlessSize);
    // The session gets no renderer here, unlike in runWindow(): the one below draws only when the
    // scenario asks for a picture.
    AppSession session(device, controllers, size, nullptr, ProcessStart::from(start.settings));
    // Frames are drawn only for screenshots: drawing leaves the application's state alone.
    HeadlessScreen screen(static_cast<int>(size.x), static_cast<int>(size.y));
    ScreenRenderer renderer(screen.canvas());
    // Returns an empty string on success, else the reason. It captures by reference, so the
    // session, screen, renderer and device must outlive the runner, as their order of declaration
    // ensures.
    const auto screenshot = [&](const std::filesystem::path& file) -> std::string {
        renderer.render(session.runtime());
        if (!screen.savePng(file.string())) {
            return "cannot write " + file.string();
        }
        device.log().info("screenshot " + file.string());
        return {};
    };
    ScenarioRunner runner(session, device, line.screenshots, screenshot);
    return runner.run(*script, std::cout);
}

// The packaged demo scenario, headless, with its screenshots in the line's folder.
int runDemo(const Start& start, CommandLine line) {
    // line is a copy, so the packaged script can replace its scenario without touching the
    // caller's; the size and the screenshots folder stay as asked.
    line.scenario = (start.resources / "scenarios" / "demo.txt").string();
    std::cout << "demo scenario " << line.scenario << ", screenshots in "
              << std::filesystem::absolute(line.screenshots).string() << std::endl;
    // The output above ends with endl, which flushes it, so it is visible before the scenario
    // starts.
    return runScenario(start, line);
}

bool displayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display, just like one that is not set.
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The application in a window; without a display, the demo headless.
int runWindow(const Start& start, const CommandLine& line) {
    if (!displayNamed()) {
        std::cout << "no display: the demo runs headless" << std::endl;
        return runDemo(start, line);
    }
    const Vec2 size = line.size.value_or(windowSize);
    // The optional lets the window be made inside the try and still live on after it, for the
    // renderer and the shell.
    std::optional<SdlWindow> window;
    try {
        // A display can be named and still not be usable, so a runtime_error here also leads to
        // the demo. Nothing else has been set up by then, and the demo builds its own device and
        // session.
        window.emplace("Dovrel", static_cast<int>(size.x), static_cast<int>(size.y));
    } catch (const std::runtime_error& e) {
        std::cout << e.what() << ": the demo runs headless" << std::endl;
        return runDemo(start, line);
    }
    // Opened once the first frame is shown (WindowShell).
    DeferredAudio speaker(
        [](std::string& why) -> std::unique_ptr<Audio> { return SdlAudio::open(why); });
    // The order of declaration matters from the speaker on: locals are destroyed in reverse, so
    // the shell goes first, then the session, the renderer and the device, and only then the
    // speaker and the window they refer to.
    SimulatedDevice::Config config = deviceConfig(start, std::cerr);
    config.audio = &speaker;
    SimulatedDevice device(config);
    const ControllerRegistry controllers = ControllerRegistry::application();
    ScreenRenderer renderer(window->canvas());
    // The session draws through the same renderer that the shell watches for the first frame and
    // invalidates when the window is uncovered.
    AppSession session(device, controllers, size, &renderer, ProcessStart::from(start.settings));
    WindowShell shell(session, device, *window, renderer, line.screenshots, &speaker);
    std::cout << WindowShell::keyHelp() << "screenshots go to "
              << std::filesystem::absolute(line.screenshots).string() << std::endl;
    shell.run();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Blocks of 256 KB and more (pictures, textures, large texts, the screen) get pages of their
    // own, given back when freed. glibc would otherwise raise this threshold once such a block is
    // freed and carve the next ones from its heaps, which then grow with every map image replaced.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Leaves out argv[0], which is used further down to find the resources folder. The views point
    // into argv, which lasts as long as main.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    const CommandLine line = CommandLine::parse(args, error);
    if (!error.empty()) {
        std::cerr << "dovrel: " << error << '\n' << CommandLine::usage();
        return 2;
    }
    if (line.mode == CommandLine::Mode::Help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (line.mode == CommandLine::Mode::Angles) {
        // The satellites come through a callback, so the settings and the folder are looked up
        // only if the command calls it; why then carries the reason for an empty result.
        const AnglesCommand::Context context{
            systemToday(), [argv](std::string& why) -> std::optional<std::string> {
                const Settings settings = Settings::fromEnvironment(why);
                if (!why.empty()) {
                    return std::nullopt;
                }
                // resourceFolder() returns a path even when it finds no resources there, so why is
                // what decides, not the path.
                const auto folder = resourceFolder(settings, argv[0], why);
                if (!why.empty()) {
                    return std::nullopt;
                }
                std::ifstream file(folder / "satellites.txt", std::ios::binary);
                if (!file) {
                    why = "cannot read " + (folder / "satellites.txt").string();
                    return std::nullopt;
                }
                return std::string(std::istreambuf_iterator<char>(file), {});
            }};
        // Returned outside the try below, so the handlers there do not cover this command or the
        // sky one.
        return AnglesCommand::run(line.angles, context, std::cout, std::cerr);
    }
    if (line.mode == CommandLine::Mode::Sky) {
        return SkyCommand::run(line.sky, systemUtcSeconds(), std::cout, std::cerr);
    }
    Start start;
    start.settings = Settings::fromEnvironment(error);
    // Skipped after a settings error, because resourceFolder() clears or overwrites error and the
    // first message would be lost.
    if (error.empty()) {
        start.resources = resourceFolder(start.settings, argv[0], error);
    }
    if (!error.empty()) {
        std::cerr << "dovrel: " << error << '\n';
        return 2;
    }
    try {
        // Has no default, so a compiler that checks switches over enums can point out a mode added
        // later. The last three cases were answered above and are listed only to complete the set.
        switch (line.mode) {
        case CommandLine::Mode::Catalogue:
            return CatalogueCommand::run(line.catalogue, start.resources / "satellites.txt",
                                         std::cout, std::cerr);
        case CommandLine::Mode::Scenario:
            return runScenario(start, line);
        case CommandLine::Mode::Window:
            return runWindow(start, line);
        case CommandLine::Mode::Headless:
            return runDemo(start, line);
        case CommandLine::Mode::Help:
        case CommandLine::Mode::Angles:
        case CommandLine::Mode::Sky:
            break;
        }
    } catch (const LayoutError& e) {
        // This handler stands before the general one, so a layout error is printed with its own
        // text alone, without the words that the dovrel run stopped.
        std::cerr << "E " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "E dovrel stopped: " << e.what() << '\n';
    }
    // Reached after a caught exception; a mode that runs to its end has already returned its own
    // code.
    return 1;
}
