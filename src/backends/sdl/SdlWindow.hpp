#pragma once

#include "backends/sdl/WindowEvent.hpp"
#include "platform/Canvas.hpp"
#include "platform/Picture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace dovrel {

// A resizable desktop window with a software renderer on the window's surface and a canvas on
// it that keeps its frames (SdlCanvas::Kept), so a frame is drawn and shown only where it changed.
class SdlWindow {
public:
    // Throws std::runtime_error when there is no display or the window cannot be made.
    SdlWindow(const std::string& title, int width, int height);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    // Drawn in pixels of the window's current size; finish() shows the frame.
    Canvas& canvas();
    // The pixels shown.
    Picture capture() const;
    // What happened since the last call, oldest first.
    std::vector<WindowEvent> poll();
    // Puts text on the desktop's clipboard; false when SDL could not.
    bool setClipboardText(const std::string& text);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace dovrel
