#include "app/web/WebShell.hpp"

#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "app/web/WebDevice.hpp"
#include "backends/web/WebCanvas.hpp"
#include "backends/web/WebPermissions.hpp"
#include "core/InstallerTexts.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <iostream>
#include <memory>
#include <sstream>

namespace dovrel {

namespace {

// The page's settings as "NAME=value\n" lines in a malloc'd text, or "!" and the one line that
// refuses the first one the environment cannot hold as written: a value that is no text, or one
// with a NUL (which would end it early) or a line break, or a name with "=" (which would end it).
// clang-format off
EM_JS(char*, pageSettings, (), {
    const settings = Module.dovrelSettings || {};
    const nul = String.fromCharCode(0);
    const breaks = [String.fromCharCode(10), String.fromCharCode(13)];
    let text = "";
    let refusal = "";
    for (const name of Object.keys(settings)) {
        if (!name.startsWith("DOVREL_")) {
            continue;
        }
        const value = settings[name];
        let problem = "";
        if (name.indexOf("=") >= 0 || name.indexOf(nul) >= 0) {
            problem = " is a name with '=' or a NUL character";
        } else if (typeof value !== "string") {
            problem = " is not a text in quotes";
        } else if (value.indexOf(nul) >= 0) {
            problem = " holds a NUL character";
        } else if (breaks.some((b) => value.indexOf(b) >= 0)) {
            problem = " holds a line break";
        }
        if (problem && !refusal) {
            refusal = "!settings.json: " + JSON.stringify(name).slice(1, -1) + problem;
        }
        text += name + "=" + value + String.fromCharCode(10);
    }
    const answer = refusal || text;
    const size = lengthBytesUTF8(answer) + 1;
    const block = _malloc(size);
    stringToUTF8(answer, block, size);
    return block;
});

// The canvas's backing store at its shown size in device pixels; true when it changed.
EM_JS(int, fitCanvas, (), {
    const canvas = Module["canvas"];
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width === w && canvas.height === h) {
        return 0;
    }
    canvas.width = w;
    canvas.height = h;
    return 1;
});

EM_JS(void, setCanvasSize, (int w, int h), {
    const canvas = Module["canvas"];
    canvas.width = w;
    canvas.height = h;
});

EM_JS(void, handScreenshot, (const char* name), {
    Module.dovrelScreenshots = Module.dovrelScreenshots || [];
    Module.dovrelScreenshots.push({name : UTF8ToString(name), png : Module["canvas"].toDataURL("image/png")});
});

EM_JS(void, handScenarioEnd, (int status, const char* output), {
    Module.dovrelScenario = {status : status, output : UTF8ToString(output)};
    if (Module.onScenarioEnd) {
        Module.onScenarioEnd(Module.dovrelScenario);
    }
});

EM_JS(void, handStartRefusal, (const char* reason), {
    Module.dovrelRefused = UTF8ToString(reason);
    if (Module.onStartRefused) {
        Module.onStartRefused(Module.dovrelRefused);
    }
});

EM_JS(void, handApplicationEnd, (const char* error, const char* closed, const char* startAgain), {
    Module.dovrelEnded = {error : UTF8ToString(error), closed : UTF8ToString(closed), startAgain : UTF8ToString(startAgain)};
    if (Module.onApplicationEnd) {
        Module.onApplicationEnd(Module.dovrelEnded);
    }
});
// clang-format on

// clang-format off
// Each frame's time in the module, milliseconds, and whether it drew (Module.dovrelFrameTimes
// and Module.dovrelFramesDrawn, the last 600 frames: a still screen is not drawn), and the time
// of the first frame since the page's start (Module.dovrelFirstFrameMs), after which the page's
// Module.onFirstFrame runs. With Module.dovrelRasterise set, a frame that drew also waits for the
// canvas to be rasterised.
EM_JS(void, rasteriseWhenMeasured, (), {
    if (Module.dovrelRasterise) {
        Module["canvas"].getContext("2d").getImageData(0, 0, 1, 1);
    }
});

EM_JS(void, recordFrame, (double ms, int drawn), {
    const times = Module.dovrelFrameTimes = Module.dovrelFrameTimes || [];
    const drew = Module.dovrelFramesDrawn = Module.dovrelFramesDrawn || [];
    if (Module.dovrelFirstFrameMs === undefined) {
        Module.dovrelFirstFrameMs = performance.now();
        if (Module.onFirstFrame) {
            Module.onFirstFrame();
        }
    }
    times.push(ms);
    drew.push(!!drawn);
    if (times.length > 600) {
        times.shift();
        drew.shift();
    }
});
// clang-format on

// Whether the page has put the resources after the first screen's into the module's file system
// (web/page.js).
// clang-format off
EM_JS(int, restArrived, (), {
    return Module.dovrelResourcesIn ? 1 : 0;
});
// clang-format on

Vec2 canvasSize(const Canvas& canvas) {
    return {static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
}

HostConfig hostConfig(const Settings& settings) {
    HostConfig config;
    config.resources = WebShell::resources;
    config.resourcesArrived = [] { return restArrived() != 0; };
    config.logStream = &std::cout;
    config.version = formatGeneral(settings.version);
    return config;
}

// Everything of the running application; it lives until the application quits.
struct Application {
    explicit Application(const Settings& settings)
        : device(hostConfig(settings)), controllers(ControllerRegistry::application()),
          renderer(canvas), session(device, controllers, canvasSize(canvas), &renderer,
                                    ProcessStart::from(settings)) {
        session.runtime().clock().setRealTime();
    }
    WebDevice device;
    ControllerRegistry controllers;
    WebCanvas canvas;
    ScreenRenderer renderer;
    AppSession session;
    double lastFrameMs = emscripten_get_now();
};

std::unique_ptr<Application> application;

// The page then shows that the application is closed, in its language, with a button that
// starts it again.
void endApplication(const std::string& error) {
    emscripten_cancel_main_loop();
    const Services& services = application->session.runtime().services();
    const std::string closed = InstallerTexts::text(services, "Closed");
    const std::string startAgain = InstallerTexts::text(services, "StartAgain");
    application.reset();
    handApplicationEnd(error.c_str(), closed.c_str(), startAgain.c_str());
}

void applicationFrame() {
    Runtime& runtime = application->session.runtime();
    if (fitCanvas() != 0) {
        runtime.setScreenSize(canvasSize(application->canvas));
    }
    const double now = emscripten_get_now();
    const float measured = static_cast<float>((now - application->lastFrameMs) / 1000.0);
    application->lastFrameMs = now;
    try {
        const std::uint64_t drawnBefore = application->canvas.framesDrawn();
        runtime.step(measured);
        const bool drew = application->canvas.framesDrawn() != drawnBefore;
        if (drew) {
            rasteriseWhenMeasured();
        }
        recordFrame(emscripten_get_now() - now, drew ? 1 : 0);
    } catch (const LayoutError& e) {
        std::cerr << "E " << e.what() << std::endl;
        endApplication(e.what());
        return;
    } catch (const std::exception& e) {
        std::cerr << "E dovrel stopped: " << e.what() << std::endl;
        endApplication(e.what());
        return;
    }
    if (runtime.finished()) {
        endApplication({});
    }
}

HostConfig scenarioConfig(const Settings& settings) {
    HostConfig config = hostConfig(settings);
    config.fixedStep = true;
    return config;
}

// Everything of a scenario run; it lives until the run ends.
struct ScenarioRun {
    ScenarioRun(const Settings& settings, const CommandLine& line, std::string text)
        : script(std::move(text)), device(scenarioConfig(settings)),
          controllers(ControllerRegistry::application()), renderer(canvas),
          session(device, controllers, size(line), nullptr, ProcessStart::from(settings)),
          runner(session, device, line.screenshots, [this](const std::filesystem::path& file) {
              renderer.render(session.runtime());
              handScreenshot(file.stem().string().c_str());
              device.log().info("screenshot " + file.string());
              return std::string();
          }) {}

    static Vec2 size(const CommandLine& line) { return line.size.value_or(Vec2{1080.0f, 1920.0f}); }

    std::string script;
    SimulatedDevice device;
    ControllerRegistry controllers;
    WebCanvas canvas;
    ScreenRenderer renderer;
    AppSession session;
    ScenarioRunner runner;
    std::ostringstream output;
};

std::unique_ptr<ScenarioRun> scenario;

void endScenario(int status) {
    std::cout << scenario->output.str() << std::flush;
    handScenarioEnd(status, scenario->output.str().c_str());
    scenario.reset();
}

void scenarioLine(void*) {
    const std::optional<int> status = scenario->runner.step(scenario->output);
    if (status) {
        endScenario(*status);
        return;
    }
    emscripten_async_call(scenarioLine, nullptr, 0);
}

} // namespace

// Where the running application shows a button, for the page's tests, which tap it through the
// browser's own pointer events: the first shown button bound to the operation, else whose label
// contains the text; the part of it that can be touched, in canvas pixels from the top left, as
// {"x", "y", "width", "height"} (a zero size while its scroll area hides it), with "reachable"
// (a tap there reaches it now: no dialog over it) and "travel" (how far down, in canvas
// pixels, a finger must drag its list to show it whole: negative for up, 0 when shown), or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dovrelShownButton(const char* operationOrLabel) {
    static std::string answer;
    answer = "null";
    if (!application) {
        return answer.c_str();
    }
    const Runtime& runtime = application->session.runtime();
    SceneObject* button = ScreenQuery::buttonWithOperation(runtime, operationOrLabel);
    if (button == nullptr) {
        button = ScreenQuery::buttonWithLabel(runtime, operationOrLabel);
    }
    if (button != nullptr) {
        const ScreenRect area =
            runtime.screenRect(*button).intersect(ScreenQuery::visibleArea(runtime, *button));
        const float top = runtime.screenSize().y - (area.y + area.height);
        answer = "{\"x\":" + formatGeneral(area.x) + ",\"y\":" + formatGeneral(top) +
                 ",\"width\":" + formatGeneral(area.width) +
                 ",\"height\":" + formatGeneral(area.height) +
                 ",\"reachable\":" + (ScreenQuery::reachable(runtime, *button) ? "true" : "false") +
                 ",\"travel\":" + formatGeneral(-ScreenQuery::revealTravel(runtime, *button)) + "}";
    }
    return answer.c_str();
}

// Whether the running application shows a text that contains the given one, for the page's
// tests: "yes" or "no".
extern "C" EMSCRIPTEN_KEEPALIVE const char* dovrelShownText(const char* text) {
    return application && ScreenQuery::showsText(application->session.runtime(), text) ? "yes"
                                                                                       : "no";
}

// The texts the running application shows, quoted and separated by commas, for the page's
// tests; empty before it runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dovrelShownTexts() {
    static std::string answer;
    answer = application ? ScreenQuery::shownTexts(application->session.runtime()) : "";
    return answer.c_str();
}

std::string WebShell::takePageSettings() {
    char* block = pageSettings();
    const std::string text = block;
    std::free(block);
    if (text.starts_with('!')) {
        return text.substr(1);
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
    }
    return {};
}

void WebShell::refuseStart(const std::string& reason) {
    std::cerr << "dovrel: " << reason << std::endl;
    handStartRefusal(reason.c_str());
}

void WebShell::startApplication(const Settings& settings) {
    WebPermissions::askOnFirstTap();
    fitCanvas();
    application = std::make_unique<Application>(settings);
    emscripten_set_main_loop(applicationFrame, 0, false);
}

void WebShell::startScenario(const Settings& settings, const CommandLine& line) {
    std::string why;
    std::optional<std::string> text = ScenarioRunner::readFile(line.scenario, why);
    if (!text) {
        std::cerr << "dovrel: " << why << std::endl;
        handScenarioEnd(2, why.c_str());
        return;
    }
    const Vec2 size = ScenarioRun::size(line);
    setCanvasSize(static_cast<int>(size.x), static_cast<int>(size.y));
    scenario = std::make_unique<ScenarioRun>(settings, line, std::move(*text));
    scenario->runner.begin(scenario->script);
    emscripten_async_call(scenarioLine, nullptr, 0);
}

} // namespace dovrel
