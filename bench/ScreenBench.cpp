// The application's screens, panels and transitions at 1080 x 1920 (or the size of
// DOVREL_BENCH_SCREEN) on the software renderer, one frame at a time: each benchmark plays a
// stretch of the application and reports the median, 99th percentile and maximum of its render
// calls, its longest whole frame, the median of its logic (the frame without the render), and
// the floor measured in the same run (one unscaled full-screen copy). Google Benchmark's own
// time column is the whole stretch; the counters are the figures.
#include "BenchApp.hpp"
#include "BenchMapService.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/ScrollArea.hpp"
#include "sitemap/MainScript.hpp"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>

namespace dovrel::bench {
namespace {

constexpr int stillFrames = 120;

// The first object carrying the component, or null.
template <class T> T* first(Runtime& runtime) {
    for (SceneObject* o : runtime.scene().all()) {
        if (auto* c = o->get<T>()) {
            return c;
        }
    }
    return nullptr;
}

bool faderShown(Runtime& runtime) {
    SceneObject* fader = runtime.scene().findWithTag("Fader");
    const Image* image = fader != nullptr ? fader->get<Image>() : nullptr;
    return image != nullptr && image->enabled;
}

// Every stretch's shape: a new application each iteration (with a generated list of that many
// satellites), played by play, then the figures of the frames it sampled.
template <class Play> void measure(benchmark::State& state, int satellites, Play play) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app(satellites);
        play(app, render, logic);
    }
    report(state, render, logic);
}

template <class Play> void measure(benchmark::State& state, Play play) {
    measure(state, 0, play);
}

// Frames drawn in full although nothing changed: the cost of a still screen drawn.
void stillScreen(BenchApp& app, Samples& render, Samples& logic) {
    for (int i = 0; i < stillFrames; ++i) {
        app.renderer().inner().invalidate();
        app.frame(&render, &logic);
    }
}

// The splash screen from its first frame while the fader clears.
void splashFadeIn(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        do {
            app.frame(&render, &logic);
        } while (faderShown(app.runtime()));
    });
}

// The splash picture fading out, to the load of the main screen.
void splashPictureFade(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        app.framesUntil([&] { return app.runtime().clock().timeSinceStart() >= 1.5; });
        while (app.runtime().activeScreenIndex() == Screens::splash.index) {
            app.frame(&render, &logic);
        }
    });
}

// The main screen from its load while the fader clears, then still.
void mainFadeIn(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        app.untilScreen(Screens::main.index);
        while (faderShown(app.runtime())) {
            app.frame(&render, &logic);
        }
    });
}

void mainStill(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        app.untilScreen(Screens::main.index);
        app.framesUntil([&] { return !faderShown(app.runtime()); });
        stillScreen(app, render, logic);
    });
}

// The satellite button: the main screen darkens to the load of the list.
void mainFadeOut(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        app.untilScreen(Screens::main.index);
        app.framesUntil([&] { return !faderShown(app.runtime()); });
        first<MainScript>(app.runtime())->SelectSatScene();
        while (app.runtime().activeScreenIndex() == Screens::main.index) {
            app.frame(&render, &logic);
        }
    });
}

// Opens the list of `satellites` generated satellites from the main screen; returns its script.
LoadSatListScript& openList(BenchApp& app) {
    app.untilScreen(Screens::main.index);
    first<MainScript>(app.runtime())->SelectSatScene();
    app.untilScreen(Screens::satelliteList.index);
    return *first<LoadSatListScript>(app.runtime());
}

// The buttons made so far: the children of the list's content.
std::size_t buttons(Runtime& runtime) {
    const SceneObject* content = runtime.scene().findWithTag("content");
    return content != nullptr ? content->children().size() : 0;
}

// The list's first two seconds: the fader clears while the buttons are made, one a frame.
void listBuildWhileFading(benchmark::State& state) {
    measure(state, static_cast<int>(state.range(0)),
            [&](BenchApp& app, Samples& render, Samples& logic) {
                openList(app);
                for (int i = 0; i < 120; ++i) {
                    app.frame(&render, &logic);
                }
            });
}

// The whole list built, still, then scrolled down and up a screen a second.
void listStill(benchmark::State& state) {
    measure(state, static_cast<int>(state.range(0)),
            [&](BenchApp& app, Samples& render, Samples& logic) {
                LoadSatListScript& list = openList(app);
                app.framesUntil([&] { return buttons(app.runtime()) == list.allSatVsbl.size(); });
                app.framesUntil([&] { return !faderShown(app.runtime()); });
                stillScreen(app, render, logic);
            });
}

void listScroll(benchmark::State& state) {
    measure(state, static_cast<int>(state.range(0)),
            [&](BenchApp& app, Samples& render, Samples& logic) {
                LoadSatListScript& list = openList(app);
                app.framesUntil([&] { return buttons(app.runtime()) == list.allSatVsbl.size(); });
                app.framesUntil([&] { return !faderShown(app.runtime()); });
                auto* area = first<ScrollArea>(app.runtime());
                for (int i = 0; i < 240; ++i) {
                    area->scrollBy(i < 120 ? 32.0f : -32.0f);
                    app.frame(&render, &logic);
                }
            });
}

// Building the whole list, every frame drawn: its time for each satellite, against their number
// (constant when the building is linear).
void listBuild(benchmark::State& state) {
    const int satellites = static_cast<int>(state.range(0));
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchApp app(satellites);
        LoadSatListScript& list = openList(app);
        state.ResumeTiming();
        const auto start = Clock::now();
        app.framesUntil([&] { return buttons(app.runtime()) == list.allSatVsbl.size(); },
                        satellites * 4);
        total += millisecondsSince(start);
    }
    state.counters["ms_per_satellite"] =
        total / static_cast<double>(state.iterations()) / static_cast<double>(satellites);
}

// A help overlay over the main screen: a dimming panel, a full-screen picture and a text that
// fade in over half a second, stay, and fade out, as the timed help overlays do.
void helpOverlayFade(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        app.untilScreen(Screens::main.index);
        app.framesUntil([&] { return !faderShown(app.runtime()); });
        Scene& scene = app.runtime().scene();
        SceneObject& overlay = scene.create("Overlay");
        overlay.add<Image>().color = Color{0.0f, 0.0f, 0.0f, 0.7f};
        SceneObject& hint = scene.create("Hint", &overlay);
        auto picture = app.runtime().services().resources.picture("images/splash");
        hint.add<Image>().picture = picture;
        SceneObject& note = scene.create("Note", &overlay);
        note.rect.anchorMin = {0.0f, 0.4f};
        note.rect.anchorMax = {1.0f, 0.6f};
        auto& label = note.add<Label>();
        label.text = "Tap the satellite button to choose the satellite to aim at";
        label.fontSize = 56.0f;
        label.color = Color::white();
        app.frame();
        const auto fade = [&](float to) {
            for (SceneObject* o : {&overlay, &hint}) {
                o->get<Image>()->crossFadeAlpha(to, 0.5f);
            }
            label.crossFadeAlpha(to, 0.5f);
            for (int i = 0; i < 30; ++i) {
                app.frame(&render, &logic);
            }
        };
        fade(0.0f);
        fade(1.0f);
        fade(0.0f);
    });
}

// The chosen satellite and nineteen favourites between 30 W and 60 E around it: the sky view's
// twenty markers, and what the tools aim at.
void chooseSatellites(BenchApp& app) {
    Preferences& prefs = app.device().services().preferences;
    prefs.setString(PreferenceKeys::satName, "Astra 1KR");
    prefs.setFloat(PreferenceKeys::satLongitude, 19.2f);
    prefs.setString(PreferenceKeys::satEW, "E");
    std::string favourites;
    for (int i = 0; i < 19; ++i) {
        const float longitude = -30.0f + 5.0f * static_cast<float>(i);
        favourites += "Satellite " + std::to_string(i) + ";" + formatGeneral(std::abs(longitude)) +
                      ";" + (longitude < 0.0f ? "W" : "E") + "|";
    }
    prefs.setString(PreferenceKeys::favorisSatellitesList, favourites);
}

// The phone held towards the south and turning slowly, frame by frame: every reading changes.
void turnPhone(BenchApp& app, int frame) {
    const float t = static_cast<float>(frame % 240);
    app.device().phone().setPose(150.0f + 0.25f * t, 28.0f + 2.0f * std::sin(t * 0.05f),
                                 3.0f * std::sin(t * 0.03f));
}

// From the main screen, with the satellites chosen, loads the screen as a button does without a
// fade (prepared, then loaded); runs frames until it is loaded, then its fade-in with the phone
// turning, all timed when samples are given (its preparation and first frame among them).
void openScreen(BenchApp& app, int index, Samples* render = nullptr, Samples* logic = nullptr) {
    app.untilScreen(Screens::main.index);
    app.framesUntil([&] { return !faderShown(app.runtime()); });
    chooseSatellites(app);
    app.runtime().loadScreenPrepared(index);
    while (app.runtime().activeScreenIndex() != index) {
        app.frame(render, logic);
    }
    int frame = 0;
    while (faderShown(app.runtime())) {
        turnPhone(app, frame++);
        app.frame(render, logic);
    }
}

// Frames with the phone turning, each drawn in full whether or not it changed.
void turningFrames(BenchApp& app, int frames, Samples& render, Samples& logic) {
    for (int i = 0; i < frames; ++i) {
        turnPhone(app, i);
        app.renderer().inner().invalidate();
        app.frame(&render, &logic);
    }
}

// A tap on the shown button bound to the operation, then frames: every frame timed and drawn
// in full.
void tapThenFrames(BenchApp& app, std::string_view operation, int frames, Samples& render,
                   Samples& logic) {
    SceneObject* button = ScreenQuery::buttonWithOperation(app.runtime(), operation);
    if (button == nullptr) {
        throw std::runtime_error("no button for " + std::string(operation));
    }
    TouchQueue& input = app.device().phone().input();
    input.press(0, app.runtime().screenRect(*button).center());
    app.frame(&render, &logic);
    input.release(0);
    for (int i = 0; i < frames; ++i) {
        app.renderer().inner().invalidate();
        app.frame(&render, &logic);
    }
}

// Each screen's fade-in from its load (the tools screen on its menu).
void screenFadeIn(benchmark::State& state) {
    ParametreScript::toolToLoad = ToolToLoad::menu;
    ParametreScript::isInstallation = false;
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        openScreen(app, static_cast<int>(state.range(0)), &render, &logic);
    });
}

// A panel of the tools screen, opened as its routing code says, two seconds with the phone
// turning: the menu, plumb line, polarisation, elevation, compass guide and summary.
void toolPanel(benchmark::State& state) {
    ParametreScript::toolToLoad = static_cast<int>(state.range(0));
    ParametreScript::isInstallation = state.range(0) != ToolToLoad::menu;
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        openScreen(app, Screens::tools.index);
        app.runtime().runFor(1.0); // past the panels' own openings
        turningFrames(app, 120, render, logic);
    });
    ParametreScript::toolToLoad = ToolToLoad::menu;
    ParametreScript::isInstallation = false;
}

// The orientation screen and the site check, two seconds with the phone turning.
void screenTurning(benchmark::State& state) {
    ParametreScript::isInstallation = true;
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        openScreen(app, static_cast<int>(state.range(0)));
        turningFrames(app, 120, render, logic);
    });
    ParametreScript::isInstallation = false;
}

// The sky view: twenty satellite markers and the needle over the camera picture, which changes
// every frame as the phone turns. The simulated camera paints each frame's picture on its own
// thread; the logic's figure holds the wait for it when the frames follow each other faster
// than it paints.
void skyViewTurning(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        openScreen(app, Screens::skyView.index);
        app.runtime().runFor(2.0); // past the 2 s before the needle
        turningFrames(app, 240, render, logic);
    });
}

// The same, each frame started on the next tick of a 60 Hz display as the window's are: the
// camera paints between the frames, as it does in the window.
void skyViewTurningAt60Hz(benchmark::State& state) {
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        openScreen(app, Screens::skyView.index);
        app.runtime().runFor(2.0);
        const auto tick = std::chrono::microseconds(16667);
        auto next = Clock::now();
        for (int i = 0; i < 240; ++i) {
            next += tick;
            std::this_thread::sleep_until(next);
            turnPhone(app, i);
            app.renderer().inner().invalidate();
            app.frame(&render, &logic);
        }
    });
}

// The exit dialogs over the tools menu: the question, yes, later, then the confirmation
// cancelled, a second each.
void toolsDialogs(benchmark::State& state) {
    ParametreScript::toolToLoad = ToolToLoad::menu;
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        openScreen(app, Screens::tools.index);
        for (const char* operation :
             {"ExitPressed", "MsgAimezOui", "MsgNoterPlusTard", "ExitCancelPressed"}) {
            tapThenFrames(app, operation, 60, render, logic);
        }
    });
}

// The tools menu's satellites button: the screen darkens to the load of the sky view, and the
// sky view's next frame (its first drawn one).
void toolsFadeOut(benchmark::State& state) {
    ParametreScript::toolToLoad = ToolToLoad::menu;
    measure(state, [&](BenchApp& app, Samples& render, Samples& logic) {
        openScreen(app, Screens::tools.index);
        tapThenFrames(app, "SatellitesPressed", 0, render, logic);
        while (app.runtime().activeScreenIndex() == Screens::tools.index) {
            app.frame(&render, &logic);
        }
        app.frame(&render, &logic);
    });
}

// The main screen with its map from the local map service, once the map has come: loaded again
// once the satellite is chosen, as after the list, so that its information panel can open.
bool mainWithMap(benchmark::State& state, BenchApp& app) {
    app.untilScreen(Screens::main.index);
    chooseSatellites(app);
    ParametreScript::isListSceneVisited = true; // no first-visit help over the map
    app.runtime().loadScreen(Screens::main.index);
    app.runtime().runFor(3.0);
    SceneObject* plane = app.runtime().scene().find("MapPlane");
    const Image* map = plane != nullptr ? plane->get<Image>() : nullptr;
    if (map == nullptr || !map->picture) {
        state.SkipWithError("the map did not come");
        return false;
    }
    return true;
}

// The map still, drawn in full; dragged by a finger for a second and let go (the new map is
// asked for then, and comes in the same frame on loopback); the satellite-information panel
// shown and hidden.
void mainMap(benchmark::State& state) {
    BenchMapService service;
    if (!service.running()) {
        state.SkipWithError("no map data: run scripts/map-data.sh");
        return;
    }
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app(0, service.start());
        if (!mainWithMap(state, app)) {
            return;
        }
        switch (state.range(0)) {
        case 0:
            stillScreen(app, render, logic);
            break;
        case 1: {
            TouchQueue& input = app.device().phone().input();
            Vec2 finger{540.0f, 1100.0f};
            input.press(0, finger);
            app.frame(&render, &logic);
            for (int i = 0; i < 60; ++i) {
                finger = finger + Vec2{3.0f, -4.0f};
                input.move(0, finger);
                app.frame(&render, &logic);
            }
            input.release(0);
            for (int i = 0; i < 60; ++i) {
                app.frame(&render, &logic);
            }
            break;
        }
        default:
            tapThenFrames(app, "ShowSatInfos", 60, render, logic);
            tapThenFrames(app, "HideSatInfos", 60, render, logic);
            break;
        }
    }
    report(state, render, logic);
}

BENCHMARK(splashFadeIn)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(splashPictureFade)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(mainFadeIn)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(mainStill)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(mainFadeOut)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(listBuildWhileFading)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(listStill)->Arg(100)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(listScroll)->Arg(100)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(listBuild)->RangeMultiplier(2)->Range(625, 5000)->Iterations(1)->Unit(
    benchmark::kMillisecond);
BENCHMARK(helpOverlayFade)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(screenFadeIn)
    ->ArgName("screen")
    ->DenseRange(Screens::tools.index, Screens::signal.index)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(toolPanel)
    ->ArgName("tool")
    ->DenseRange(ToolToLoad::menu, ToolToLoad::summary)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(screenTurning)
    ->ArgName("screen")
    ->Arg(Screens::orientation.index)
    ->Arg(Screens::siteCheck.index)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(skyViewTurning)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(skyViewTurningAt60Hz)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(toolsDialogs)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(toolsFadeOut)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(mainMap)
    ->ArgName("still_drag_info")
    ->DenseRange(0, 2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dovrel::bench

BENCHMARK_MAIN();
