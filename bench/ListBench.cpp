// One frame of the satellite list screen as the application shows it, 1080 x 1920 on the
// headless screen: the frame's logic alone, and the frame drawn by the software renderer. The
// web app's figures for the same screen come from bench/web/measure.mjs (docs/PERFORMANCE.md).
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/ScenarioRunner.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace dovrel {
namespace {

// The application on the simulated phone, led to the list screen and left there.
class ListScreen {
public:
    ListScreen()
        : dir_(std::filesystem::temp_directory_path() /
               ("dovrel-list-bench-" + std::to_string(::getpid()))),
          device_(config(dir_)), controllers_(ControllerRegistry::application()),
          session_(device_, controllers_, {1080.0f, 1920.0f}, nullptr), screen_(1080, 1920),
          renderer_(screen_.canvas()) {
        std::ostringstream out;
        ScenarioRunner runner(session_, device_, dir_, {});
        if (runner.run("wait 5.5\ntap-button SelectSatScene\nwait 6\nexpect-screen 2\n", out) !=
            0) {
            throw std::runtime_error("the list screen did not open: " + out.str());
        }
    }
    ~ListScreen() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void step() { session_.runtime().step(); }
    void draw() { renderer_.render(session_.runtime()); }

private:
    static SimulatedDevice::Config config(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        SimulatedDevice::Config c;
        c.preferences = dir / "prefs.sqlite";
        c.resources = DOVREL_RESOURCES_DIR;
        return c;
    }

    std::filesystem::path dir_;
    SimulatedDevice device_;
    ControllerRegistry controllers_;
    AppSession session_;
    HeadlessScreen screen_;
    ScreenRenderer renderer_;
};

void listFrameLogic(benchmark::State& state) {
    ListScreen list;
    for (auto _ : state) {
        list.step();
    }
}

void listFrameDrawn(benchmark::State& state) {
    ListScreen list;
    list.draw();
    for (auto _ : state) {
        list.step();
        list.draw();
    }
}

BENCHMARK(listFrameLogic)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(listFrameDrawn)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();

} // namespace
} // namespace dovrel

BENCHMARK_MAIN();
