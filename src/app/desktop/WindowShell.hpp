#pragma once

#include "app/desktop/WindowInput.hpp"

#include <filesystem>
#include <string>

namespace dovrel {

class AppSession;
class DeferredAudio;
class ScreenRenderer;
class SdlWindow;
class SimulatedDevice;
struct WindowEvent;

// The application in a desktop window: the window's events move the simulated phone (see
// WindowInput), a resize changes the screen size the layouts follow, P or F12 writes a
// screenshot, and closing the window quits the application through its quit handlers. Frames
// run in real time. The session's renderer draws on the window's canvas, only the frames that
// changed; when the window's pixels are lost (uncovered) the next frame is drawn again. The first
// frame shown is logged ("first frame shown"), for start-up timings; only then does the speaker
// start opening, which the shell takes in once it is open. A text the application shares is
// written to a file in the screenshots' folder ("shared-N.txt") and put on the clipboard.
class WindowShell {
public:
    static constexpr float framesPerSecond = 60.0f;

    // session, device, window, renderer (the session's, on the window's canvas) and speaker (the
    // device's audio, when set) outlive the shell; screenshots go to folder.
    WindowShell(AppSession& session, SimulatedDevice& device, SdlWindow& window,
                ScreenRenderer& renderer, std::filesystem::path folder,
                DeferredAudio* speaker = nullptr);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // The window's events, then one frame that lasted measured seconds (the first one none).
    // False once the application has ended.
    bool frame(float measured);
    // Frames at most framesPerSecond a second until the application ends.
    void run();

    // One line a key, for the start of a run.
    static const char* keyHelp();

private:
    void handle(const WindowEvent& event);
    void screenshot();
    void share(const std::string& text);

    AppSession& session_;
    SimulatedDevice& device_;
    SdlWindow& window_;
    ScreenRenderer& renderer_;
    WindowInput input_;
    std::filesystem::path folder_;
    DeferredAudio* speaker_;
    int screenshots_ = 0;
    int shares_ = 0;
    bool shown_ = false; // the first frame was shown
};

} // namespace dovrel
