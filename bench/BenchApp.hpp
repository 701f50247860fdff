#pragma once

// The application on the simulated phone for benchmarks: the packaged resources with a generated
// catalogue, a throw-away preference store, the network cut (nothing leaves the machine), the
// fixed frame step, and a headless screen whose frames are timed one by one.
#include "Samples.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace dovrel::bench {

// A temporary copy of the packaged resources (links to its files) whose catalogue holds
// `satellites` generated satellites, all above the horizon of the default site; 0 keeps the
// packaged catalogue.
class BenchResources {
public:
    explicit BenchResources(int satellites)
        : dir_(std::filesystem::temp_directory_path() /
               ("dovrel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(next()))) {
        std::error_code ignored;
        const std::filesystem::path packaged =
            findResourceRoot(std::filesystem::read_symlink("/proc/self/exe", ignored));
        std::filesystem::create_directories(dir_ / "resources");
        for (const auto& entry : std::filesystem::directory_iterator(packaged)) {
            if (satellites > 0 && entry.path().filename() == "satellites.txt") {
                continue;
            }
            std::filesystem::create_symlink(entry.path(),
                                            dir_ / "resources" / entry.path().filename());
        }
        if (satellites > 0) {
            std::ofstream out(dir_ / "resources" / "satellites.txt");
            // Longitudes 40 W to 40 E of the site at Paris, a tenth of a degree apart at most.
            for (int i = 0; i < satellites; ++i) {
                const int tenths = i * 800 / satellites;
                const int signedTenths = tenths - 400;
                const int magnitude = signedTenths < 0 ? -signedTenths : signedTenths;
                out << "Generated " << i << ';' << magnitude / 10 << '.' << magnitude % 10 << ';'
                    << (signedTenths < 0 ? 'W' : 'E') << "|\n";
            }
        }
    }
    BenchResources(const BenchResources&) = delete;
    BenchResources& operator=(const BenchResources&) = delete;
    ~BenchResources() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path resources() const { return dir_ / "resources"; }
    std::filesystem::path preferences() const { return dir_ / "prefs.sqlite"; }

private:
    static int next() {
        static int count = 0;
        return ++count;
    }
    std::filesystem::path dir_;
};

// Times each render call of the runtime on the headless screen.
class TimedRenderer final : public FrameRenderer {
public:
    explicit TimedRenderer(Canvas& canvas) : inner_(canvas) {}

    void render(const Runtime& runtime) override {
        const auto start = Clock::now();
        inner_.render(runtime);
        last_ = millisecondsSince(start);
    }
    double last() const { return last_; }
    ScreenRenderer& inner() { return inner_; }

private:
    ScreenRenderer inner_;
    double last_ = 0.0;
};

// The screen's size in pixels: DOVREL_BENCH_SCREEN (for example "540x960"), else 1080 x 1920.
struct BenchScreenSize {
    int width = 1080;
    int height = 1920;
    static const BenchScreenSize& chosen() {
        static const BenchScreenSize size = [] {
            BenchScreenSize s;
            const char* given = std::getenv("DOVREL_BENCH_SCREEN");
            if (given != nullptr && (std::sscanf(given, "%dx%d", &s.width, &s.height) != 2 ||
                                     s.width <= 0 || s.height <= 0)) {
                throw std::runtime_error("DOVREL_BENCH_SCREEN: not WIDTHxHEIGHT: " +
                                         std::string(given));
            }
            return s;
        }();
        return size;
    }
};

// The application at the chosen size, started at the splash screen.
class BenchApp {
public:
    static inline const int width = BenchScreenSize::chosen().width;
    static inline const int height = BenchScreenSize::chosen().height;

    // With a static-map endpoint (the local map service on loopback) the network is on, and
    // only that endpoint is asked.
    explicit BenchApp(int satellites = 0, ProcessStart start = {})
        : files_(satellites), device_(config(files_)), screen_(width, height),
          renderer_(screen_.canvas()) {
        device_.network().setOffline(start.siteMap.staticMapEndpoint.empty());
        session_ = std::make_unique<AppSession>(
            device_, controllers_, Vec2{float(width), float(height)}, &renderer_, start);
    }

    Runtime& runtime() { return session_->runtime(); }
    AppSession& session() { return *session_; }
    SimulatedDevice& device() { return device_; }
    HeadlessScreen& screen() { return screen_; }
    TimedRenderer& renderer() { return renderer_; }

    // One frame; its render and logic times join the samples when given.
    void frame(Samples* render = nullptr, Samples* logic = nullptr) {
        const auto start = Clock::now();
        runtime().step();
        const double total = millisecondsSince(start);
        if (render != nullptr) {
            render->add(renderer_.last());
        }
        if (logic != nullptr) {
            logic->add(total - renderer_.last());
        }
    }
    // Frames until done() holds after one; false when it did not within maxFrames.
    bool framesUntil(const std::function<bool()>& done, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            frame();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    bool untilScreen(int index) {
        return framesUntil([&] { return runtime().activeScreenIndex() == index; });
    }

private:
    static SimulatedDevice::Config config(const BenchResources& files) {
        SimulatedDevice::Config c;
        c.preferences = files.preferences();
        c.resources = files.resources();
        return c;
    }

    BenchResources files_;
    ControllerRegistry controllers_ = ControllerRegistry::application();
    SimulatedDevice device_;
    HeadlessScreen screen_;
    TimedRenderer renderer_;
    std::unique_ptr<AppSession> session_;
};

// The floor of every figure: one unscaled, opaque full-screen picture copied on a headless
// screen of the same renderer and size, median of 50 copies.
inline double floorMilliseconds() {
    HeadlessScreen screen(BenchApp::width, BenchApp::height);
    auto picture = std::make_shared<Picture>();
    picture->width = BenchApp::width;
    picture->height = BenchApp::height;
    picture->rgba.resize(static_cast<std::size_t>(picture->width * picture->height) * 4);
    for (std::size_t i = 0; i < picture->rgba.size(); ++i) {
        picture->rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 7 / 5);
    }
    const CanvasRect all{0.0f, 0.0f, float(BenchApp::width), float(BenchApp::height)};
    Canvas& canvas = screen.canvas();
    Samples copies;
    for (int i = 0; i < 51; ++i) {
        canvas.begin({0, 0, 0, 255});
        const auto start = Clock::now();
        // The software renderer runs each call at once: nothing is left for finish().
        canvas.drawPicture(picture, all, {255, 255, 255, 255}, 0.0f, false);
        if (i > 0) { // the first converts the picture
            copies.add(millisecondsSince(start));
        }
        canvas.finish();
    }
    return copies.median();
}

// Median, 99th percentile and maximum of the render samples, the longest whole frame, the median
// of the logic samples, and the floor, as counters.
inline void report(benchmark::State& state, const Samples& render, const Samples& logic) {
    state.counters["frames"] = double(render.size());
    state.counters["render_median_ms"] = render.median();
    state.counters["render_p99_ms"] = render.percentile(0.99);
    state.counters["render_max_ms"] = render.max();
    state.counters["frame_max_ms"] = render.maxSum(logic);
    state.counters["logic_median_ms"] = logic.median();
    state.counters["floor_ms"] = floorMilliseconds();
}

} // namespace dovrel::bench
