// The layout loader on hostile layouts: the input stands in for the packaged layout of the build
// index its <screen> declares (the first screen's when it declares no packaged one), and a fresh
// application on the simulated phone, with the application's own controllers, loads it first,
// runs a second of frames and draws it once by the headless renderer at a small size. A
// LayoutError is the loader's answer to a bad layout; anything else that escapes, and every
// sanitizer report, is a fault.

#include "ResourceMirror.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "text/NumberReader.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <vector>

using namespace dovrel;

namespace {

constexpr double runSeconds = 1.0;
constexpr Vec2 screenSize{270.0f, 480.0f};

// One mirror for each packaged layout, the input in place of that layout.
std::vector<std::unique_ptr<fuzz::ResourceMirror>> layoutMirrors() {
    std::vector<std::unique_ptr<fuzz::ResourceMirror>> mirrors;
    const std::filesystem::path packaged = fuzz::packagedResources();
    for (int i = 0; std::filesystem::exists(packaged / (LayoutLoader::layoutPath(i) + ".xml"));
         ++i) {
        mirrors.push_back(
            std::make_unique<fuzz::ResourceMirror>(LayoutLoader::layoutPath(i) + ".xml"));
    }
    return mirrors;
}

// The build index the input's <screen> declares, when a packaged layout has it; else 0.
std::size_t declaredIndex(const std::uint8_t* data, std::size_t size, std::size_t layouts) {
    pugi::xml_document document;
    document.load_buffer(data, size);
    const auto index = readInt(document.document_element().attribute("index").value());
    return index && *index >= 0 && static_cast<std::size_t>(*index) < layouts
               ? static_cast<std::size_t>(*index)
               : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::unique_ptr<fuzz::ResourceMirror>> mirrors = layoutMirrors();
    static const ControllerRegistry controllers = ControllerRegistry::application();
    // One screen for the process: its fonts load once. Its caches only save work, and they drop
    // what a frame does not draw.
    static HeadlessScreen screen(static_cast<int>(screenSize.x), static_cast<int>(screenSize.y));
    const std::size_t index = declaredIndex(data, size, mirrors.size());
    const fuzz::ResourceMirror& resources = *mirrors[index];
    resources.write(data, size);

    SimulatedDevice::Config config;
    config.preferences = ":memory:"; // a fresh store for each input, and no disk writes
    config.resources = resources.root();
    SimulatedDevice device(config);
    try {
        AppSession session(device, controllers, screenSize, nullptr);
        session.runtime().loadScreen(static_cast<int>(index)); // in place of the splash screen
        session.runtime().runFor(runSeconds);
        ScreenRenderer(screen.canvas()).render(session.runtime());
    } catch (const LayoutError&) {
    }
    return 0;
}
