// Frames of the sky view at 1080 x 1920 (or the size of DOVREL_BENCH_SCREEN) in the software
// renderer: the camera picture changing every frame under twenty satellite markers and the
// needle, as the phone turns, the frames one after the other (the camera paints on its own
// thread: the wall time waits for it, the processor time is the frame loop's); beside it the
// floor, a full-screen camera frame in the screen's format drawn at its own size each frame.
#include "BenchApp.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace dovrel {
namespace {

std::filesystem::path resources() {
    const char* root = std::getenv("DOVREL_RESOURCES");
    return root != nullptr ? root : DOVREL_SOURCE_RESOURCES;
}

class SkyViewScreen {
public:
    SkyViewScreen()
        : dir_(std::filesystem::temp_directory_path() /
               ("dovrel-skyview-bench-" + std::to_string(::getpid()))),
          device_(config(dir_)),
          screen_(bench::BenchScreenSize::chosen().width, bench::BenchScreenSize::chosen().height),
          renderer_(screen_.canvas()) {
        session_ =
            std::make_unique<AppSession>(device_, controllers_, Runtime::referenceSize, &renderer_);
        Runtime& runtime = session_->runtime();
        while (runtime.activeScreenIndex() != Screens::main.index) {
            runtime.step();
        }
        Preferences& prefs = device_.services().preferences;
        prefs.setString(PreferenceKeys::satName, "Astra 1KR");
        prefs.setFloat(PreferenceKeys::satLongitude, 19.2f);
        prefs.setString(PreferenceKeys::satEW, "E");
        // Nineteen favourites between 30 W and 60 E, around the chosen one.
        std::string favourites;
        for (int i = 0; i < 19; ++i) {
            const float longitude = -30.0f + 5.0f * static_cast<float>(i);
            favourites += "Satellite " + std::to_string(i) + ";" +
                          formatGeneral(std::abs(longitude)) + ";" +
                          (longitude < 0.0f ? "W" : "E") + "|";
        }
        prefs.setString(PreferenceKeys::favorisSatellitesList, favourites);
        device_.phone().setPose(150.0f, 28.0f, 0.0f);
        runtime.loadScreen(Screens::skyView.index);
        runtime.runFor(4.0); // past the fade-in and the 2 s before the needle
    }

    ~SkyViewScreen() {
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // One frame after the phone turned a little.
    void frame() {
        yaw_ = yaw_ > 170.0f ? 140.0f : yaw_ + 0.25f;
        device_.phone().setPose(yaw_, 28.0f, 0.0f);
        session_->runtime().step();
    }

private:
    static SimulatedDevice::Config config(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        SimulatedDevice::Config c;
        c.preferences = dir / "prefs.sqlite";
        c.resources = resources();
        return c;
    }

    std::filesystem::path dir_;
    ControllerRegistry controllers_ = ControllerRegistry::application();
    SimulatedDevice device_;
    HeadlessScreen screen_;
    ScreenRenderer renderer_;
    std::unique_ptr<AppSession> session_;
    float yaw_ = 150.0f;
};

void skyViewTurning(benchmark::State& state) {
    SkyViewScreen screen;
    for (auto _ : state) {
        screen.frame();
    }
}

// The simulated camera's picture alone, at the size the sky view asks for.
void simulatedCameraPicture(benchmark::State& state) {
    Picture picture;
    picture.width = 720;
    picture.height = 720;
    picture.format = PixelFormat::Bgrx; // the feed's
    float yaw = 140.0f;
    for (auto _ : state) {
        yaw = yaw > 170.0f ? 140.0f : yaw + 0.25f;
        paintSkyPicture(picture, PhonePose(yaw, 28.0f, 0.0f));
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}

BENCHMARK(simulatedCameraPicture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly();

// The floor: a full-screen picture in the screen's format that changes every frame, drawn at
// its own size (copied into its texture, then onto the screen).
void fullScreenCopyFloor(benchmark::State& state) {
    const int w = bench::BenchScreenSize::chosen().width;
    const int h = bench::BenchScreenSize::chosen().height;
    HeadlessScreen screen(w, h);
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->live = true;
    picture->format = PixelFormat::Bgrx;
    picture->rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 200);
    const CanvasRect all{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
    for (auto _ : state) {
        ++picture->revision;
        screen.canvas().begin({0, 0, 0, 255});
        screen.canvas().drawPicture(picture, all, {255, 255, 255, 255}, 0.0f, false);
        screen.canvas().finish();
    }
}

BENCHMARK(fullScreenCopyFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly();
BENCHMARK(skyViewTurning)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();

} // namespace
} // namespace dovrel

BENCHMARK_MAIN();
