// The layout loader on hostile layouts: the input is the first screen's layout, loaded by a
// fresh application on the simulated phone among the packaged resources, with the application's
// own controllers, then run for a second of frames and drawn once by the headless renderer at a
// small size. A LayoutError is the loader's answer to a bad layout; anything else that escapes,
// and every sanitizer report, is a fault.

#include "ResourceMirror.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <cstddef>
#include <cstdint>

using namespace dovrel;

namespace {
constexpr double runSeconds = 1.0;
constexpr Vec2 screenSize{270.0f, 480.0f};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ResourceMirror resources("layouts/0.xml");
    static const ControllerRegistry controllers = ControllerRegistry::application();
    // One screen for the process: its fonts load once. Its caches only save work, and they drop
    // what a frame does not draw.
    static HeadlessScreen screen(static_cast<int>(screenSize.x), static_cast<int>(screenSize.y));
    resources.write(data, size);

    SimulatedDevice::Config config;
    config.preferences = ":memory:"; // a fresh store for each input, and no disk writes
    config.resources = resources.root();
    SimulatedDevice device(config);
    try {
        AppSession session(device, controllers, screenSize, nullptr);
        session.runtime().runFor(runSeconds);
        ScreenRenderer(screen.canvas()).render(session.runtime());
    } catch (const LayoutError&) {
    }
    return 0;
}
