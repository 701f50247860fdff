// The application's screens, panels and transitions at 1080 x 1920 on the software renderer, one
// frame at a time: each benchmark plays a stretch of the application and reports the median and
// 99th percentile of its render calls, the median of its logic (the frame without the render),
// and the floor measured in the same run (one unscaled full-screen copy). Google Benchmark's own
// time column is the whole stretch; the counters are the figures.
#include "BenchApp.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "core/Screens.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/ScrollArea.hpp"
#include "sitemap/MainScript.hpp"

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

// Frames drawn in full although nothing changed: the cost of a still screen drawn.
void stillScreen(BenchApp& app, Samples& render, Samples& logic) {
    for (int i = 0; i < stillFrames; ++i) {
        app.renderer().inner().invalidate();
        app.frame(&render, &logic);
    }
}

// The splash screen from its first frame while the fader clears.
void splashFadeIn(benchmark::State& state) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app;
        do {
            app.frame(&render, &logic);
        } while (faderShown(app.runtime()));
    }
    report(state, render, logic);
}

// The splash picture fading out, to the load of the main screen.
void splashPictureFade(benchmark::State& state) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app;
        app.framesUntil([&] { return app.runtime().clock().timeSinceStart() >= 1.5; });
        while (app.runtime().activeScreenIndex() == Screens::splash.index) {
            app.frame(&render, &logic);
        }
    }
    report(state, render, logic);
}

// The main screen from its load while the fader clears, then still.
void mainFadeIn(benchmark::State& state) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app;
        app.untilScreen(Screens::main.index);
        while (faderShown(app.runtime())) {
            app.frame(&render, &logic);
        }
    }
    report(state, render, logic);
}

void mainStill(benchmark::State& state) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app;
        app.untilScreen(Screens::main.index);
        app.framesUntil([&] { return !faderShown(app.runtime()); });
        stillScreen(app, render, logic);
    }
    report(state, render, logic);
}

// The satellite button: the main screen darkens to the load of the list.
void mainFadeOut(benchmark::State& state) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app;
        app.untilScreen(Screens::main.index);
        app.framesUntil([&] { return !faderShown(app.runtime()); });
        first<MainScript>(app.runtime())->SelectSatScene();
        while (app.runtime().activeScreenIndex() == Screens::main.index) {
            app.frame(&render, &logic);
        }
    }
    report(state, render, logic);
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
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app(static_cast<int>(state.range(0)));
        openList(app);
        for (int i = 0; i < 120; ++i) {
            app.frame(&render, &logic);
        }
    }
    report(state, render, logic);
}

// The whole list built, still, then scrolled down and up a screen a second.
void listStill(benchmark::State& state) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app(static_cast<int>(state.range(0)));
        LoadSatListScript& list = openList(app);
        app.framesUntil([&] { return buttons(app.runtime()) == list.allSatVsbl.size(); });
        app.framesUntil([&] { return !faderShown(app.runtime()); });
        stillScreen(app, render, logic);
    }
    report(state, render, logic);
}

void listScroll(benchmark::State& state) {
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app(static_cast<int>(state.range(0)));
        LoadSatListScript& list = openList(app);
        app.framesUntil([&] { return buttons(app.runtime()) == list.allSatVsbl.size(); });
        app.framesUntil([&] { return !faderShown(app.runtime()); });
        auto* area = first<ScrollArea>(app.runtime());
        for (int i = 0; i < 240; ++i) {
            area->scrollBy(i < 120 ? 32.0f : -32.0f);
            app.frame(&render, &logic);
        }
    }
    report(state, render, logic);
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
    Samples render;
    Samples logic;
    for (auto _ : state) {
        BenchApp app;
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

} // namespace
} // namespace dovrel::bench

BENCHMARK_MAIN();
