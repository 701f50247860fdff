// One headless frame of a full portrait screen: a full-screen picture and ten labels.
#include "app/SimulatedDevice.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/Controller.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace dovrel {
namespace {

class NoControllers final : public ControllerFactory {
public:
    std::unique_ptr<Controller> create(std::string_view) const override { return nullptr; }
};

// A camera-sized picture with a gradient, to be stretched over the screen.
PicturePtr feedPicture() {
    auto p = std::make_shared<Picture>();
    p->width = 720;
    p->height = 720;
    p->rgba.resize(720 * 720 * 4);
    for (std::size_t i = 0; i < p->rgba.size(); i += 4) {
        const auto pixel = i / 4;
        p->rgba[i] = static_cast<std::uint8_t>(pixel % 720 / 3);
        p->rgba[i + 1] = static_cast<std::uint8_t>(pixel / 720 / 3);
        p->rgba[i + 2] = 160;
        p->rgba[i + 3] = 255;
    }
    return p;
}

// The screen, built directly in the scene, on the simulated phone with a throw-away store.
class BenchScreen {
public:
    BenchScreen()
        : dir_(std::filesystem::temp_directory_path() /
               ("dovrel-bench-" + std::to_string(::getpid()))),
          device_(config(dir_)), runtime_(device_.services(), controllers_), screen_(1080, 1920),
          renderer_(screen_.canvas()) {
        runtime_.setScreenSize(Runtime::referenceSize);
        Scene& scene = runtime_.scene();
        SceneObject& back = scene.create("Background");
        picture_ = feedPicture();
        back.add<Image>().picture = picture_;
        for (int i = 0; i < 10; ++i) {
            SceneObject& o = scene.create("Label" + std::to_string(i), &back);
            o.rect.anchorMin = {0.0f, 1.0f - 0.1f * static_cast<float>(i + 1)};
            o.rect.anchorMax = {1.0f, 1.0f - 0.1f * static_cast<float>(i)};
            auto& label = o.add<Label>();
            label.text = "Élévation " + std::to_string(20 + i) + ".5° — azimut 182.3°";
            label.fontSize = 56.0f;
            label.color = Color::white();
            label.align = HAlign::Center;
        }
        runtime_.step(); // components start; the renderer is called directly below
    }
    ~BenchScreen() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void frame() { renderer_.render(runtime_); }
    Picture& picture() { return *picture_; }

private:
    static SimulatedDevice::Config config(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        SimulatedDevice::Config c;
        c.preferences = dir / "prefs.sqlite";
        c.resources = dir;
        return c;
    }

    std::filesystem::path dir_;
    NoControllers controllers_;
    SimulatedDevice device_;
    Runtime runtime_;
    HeadlessScreen screen_;
    ScreenRenderer renderer_;
    PicturePtr picture_;
};

// The picture and texts are unchanged from frame to frame: everything comes from the caches.
void steadyFrame(benchmark::State& state) {
    BenchScreen screen;
    screen.frame();
    for (auto _ : state) {
        screen.frame();
    }
}

// The picture changes every frame, as the live camera image does: it is rescaled each time.
void changingPictureFrame(benchmark::State& state) {
    BenchScreen screen;
    for (auto _ : state) {
        ++screen.picture().revision;
        screen.frame();
    }
}

BENCHMARK(steadyFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(changingPictureFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly();

} // namespace
} // namespace dovrel

BENCHMARK_MAIN();
