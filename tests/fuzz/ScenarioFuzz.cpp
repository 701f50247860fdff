// The scenario runner on hostile scripts: the input is played on a fresh application on the
// simulated phone, with the packaged resources and controllers, within a frame budget. Past the
// budget the application quits as through the exit confirmation, so the remaining commands run
// against a stopped application and every wait ends at once. Screenshots are drawn by the
// headless renderer at a small size and not written.

#include "ResourceMirror.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

using namespace dovrel;

namespace {

constexpr int frameBudget = 1200; // 20 s at the fixed step
constexpr Vec2 screenSize{270.0f, 480.0f};

// Counts the frames of one input, over every restart, and quits the session past the budget.
class FrameBudget final : public FrameRenderer {
public:
    void watch(AppSession& session) { session_ = &session; }
    void render(const Runtime&) override {
        if (++frames_ >= frameBudget && session_ != nullptr) {
            session_->runtime().quit();
        }
    }

private:
    AppSession* session_ = nullptr;
    int frames_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::TempDir screenshots;
    static const ControllerRegistry controllers = ControllerRegistry::application();
    static HeadlessScreen screen(static_cast<int>(screenSize.x), static_cast<int>(screenSize.y));

    SimulatedDevice::Config config;
    config.preferences = ":memory:"; // a fresh store for each input, kept across its restarts
    config.resources = fuzz::packagedResources();
    SimulatedDevice device(config);
    device.network().setOffline(true); // nothing leaves the machine unless the script says so
    FrameBudget budget;
    AppSession session(device, controllers, screenSize, &budget);
    budget.watch(session);
    const auto draw = [&session](const std::filesystem::path&) {
        ScreenRenderer(screen.canvas()).render(session.runtime());
        return std::string();
    };
    ScenarioRunner runner(session, device, screenshots.path(), draw);
    std::ostringstream out;
    runner.run(std::string_view(reinterpret_cast<const char*>(data), size), out);
    return 0;
}
