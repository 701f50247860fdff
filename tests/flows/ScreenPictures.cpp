/*
 * Draws a runtime's current state off-screen through the same renderer interface a visible screen
 * uses, and saves it as a PNG.
 */
#include "ScreenPictures.hpp"

#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <cstdlib>
#include <filesystem>

namespace dovrel::test {

bool writeScreenPicture(const Runtime& runtime, const std::string& name) {
    const char* folder = std::getenv("DOVREL_SCREENSHOTS");
    if (folder == nullptr) {
        return true;
    }
    const Vec2 size = runtime.screenSize();
    // Each side is truncated to an integer, then halved: 1080 x 1920 gives 540 x 960.
    HeadlessScreen screen(static_cast<int>(size.x) / 2, static_cast<int>(size.y) / 2);
    ScreenRenderer(screen.canvas()).render(runtime);
    std::filesystem::create_directories(folder);
    return screen.savePng((std::filesystem::path(folder) / (name + ".png")).string());
}

} // namespace dovrel::test
