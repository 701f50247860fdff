/*
 * Drives the application in real time, one frame after another. Each frame() passes the window's
 * events to the phone, the runtime or the shell itself, lets the speaker be taken in, turns the
 * phone by the held keys and then steps the runtime. run() repeats this at a capped rate and feeds
 * each frame the measured length of the one before. Screenshots and shared texts become numbered
 * files in one folder, each kind with its own counter.
 */
#include "app/desktop/WindowShell.hpp"

#include "app/AppSession.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/desktop/DeferredAudio.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sdl/SdlWindow.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace dovrel {

namespace {

Vec2 canvasSize(const Canvas& canvas) {
    return {static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
}

// The next "STEM-N.EXTENSION" of the folder that does not exist yet, the folder made first.
std::filesystem::path nextFile(const std::filesystem::path& folder, const std::string& stem,
                               const std::string& extension, int& counter) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path file;
    // The counter lives on in the caller, so numbers already tried are not probed again: with N =
    // 1 and 2 taken, the first call returns 3 and the next starts at 4. exists() is false on an
    // error, which also ends the loop; the failure then shows when the file is written.
    do {
        file = folder / (stem + "-" + std::to_string(++counter) + "." + extension);
    } while (std::filesystem::exists(file, error));
    return file;
}

} // namespace

WindowShell::WindowShell(AppSession& session, SimulatedDevice& device, SdlWindow& window,
                         ScreenRenderer& renderer, std::filesystem::path folder,
                         DeferredAudio* speaker)
    : session_(session), device_(device), window_(window), renderer_(renderer),
      input_(device.phone(), device.log()), folder_(std::move(folder)), speaker_(speaker) {
    session_.runtime().clock().setRealTime();
    session_.runtime().setScreenSize(canvasSize(window_.canvas()));
    const PhonePose& pose = device_.phone().pose();
    device_.phone().setPose(WindowInput::startYaw, pose.pitch(), pose.roll());
    // The callback holds this, and the device outlives the shell, so the destructor has to clear
    // it; a later share would otherwise call into a destroyed object.
    device_.phone().system().onShare = [this](const std::string&, const std::string& text) {
        share(text);
    };
}

WindowShell::~WindowShell() {
    device_.phone().system().onShare = nullptr;
}

bool WindowShell::frame(float measured) {
    for (const WindowEvent& event : window_.poll()) {
        handle(event);
    }
    Runtime& runtime = session_.runtime();
    // The events just handled may have ended the application, in which case no further step is
    // run.
    if (runtime.finished()) {
        return false;
    }
    if (speaker_ != nullptr) {
        speaker_->update(device_.log());
    }
    // Nothing was measured before the first frame: it shows the application at its start (the
    // splash screen under its opaque fader, no more than a clear), so the window shows at once.
    const float step = runtime.clock().frameCount() == 0 ? 0.0f : measured;
    // Only the turning is capped here: after a long stall, held keys move the phone by at most
    // maxStep's worth, while the runtime is given the whole step.
    input_.advance(std::min(step, FrameClock::maxStep));
    runtime.step(step);
    // Asks the renderer instead of assuming that the step drew something; shown_ keeps the log
    // line and the opening of the speaker to one time.
    if (!shown_ && renderer_.framesDrawn() > 0) {
        shown_ = true;
        device_.log().info("first frame shown");
        if (speaker_ != nullptr) {
            speaker_->open();
        }
    }
    // Asked again because the step itself can end the application.
    return !runtime.finished();
}

void WindowShell::run() {
    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<float>(1.0f / framesPerSecond));
    auto start = Clock::now();
    float measured = FrameClock::defaultStep;
    while (frame(measured)) {
        // Waits for a point in time, so the frame's own work counts: at 60 frames a second, 6 ms
        // of work leave about 10.7 ms of sleep. A frame that overran does not sleep, and since
        // start is then set to now, the lost time is not made up by a burst of short frames.
        std::this_thread::sleep_until(start + frameTime);
        const auto now = Clock::now();
        measured = std::chrono::duration<float>(now - start).count();
        start = now;
    }
}

void WindowShell::handle(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    Runtime& runtime = session_.runtime();
    switch (event.kind) {
    case Kind::Close:
        session_.quit();
        return;
    case Kind::Resized:
        // For a resize, the event's x and y carry the new width and height.
        runtime.setScreenSize({event.x, event.y});
        return;
    case Kind::Exposed:
        renderer_.invalidate();
        return;
    case Kind::KeyDown:
        // P and F12 are used up here. Their repeats go on to the input, which drops them, so a
        // held key writes one picture.
        if (!event.repeat && (event.key == WindowKey::P || event.key == WindowKey::F12)) {
            screenshot();
            return;
        }
        break;
    default:
        break;
    }
    input_.handle(event, runtime.screenSize());
}

// Drawn again off-screen at the window's size: the window's own pixels are gone once shown.
void WindowShell::screenshot() {
    const Vec2 size = session_.runtime().screenSize();
    HeadlessScreen screen(static_cast<int>(size.x), static_cast<int>(size.y));
    // A renderer of its own on a canvas of its own, so that the picture does not draw over the
    // window's canvas.
    ScreenRenderer(screen.canvas()).render(session_.runtime());
    const std::filesystem::path file = nextFile(folder_, "window", "png", screenshots_);
    if (screen.savePng(file.string())) {
        device_.log().info("screenshot " + file.string());
    } else {
        device_.log().error("cannot write " + file.string());
    }
}

void WindowShell::share(const std::string& text) {
    const std::filesystem::path file = nextFile(folder_, "shared", "txt", shares_);
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so the test below also sees a write that fails only at the end,
    // as on a full disk.
    out.close();
    if (out) {
        device_.log().info("shared " + file.string());
    } else {
        device_.log().error("cannot write " + file.string());
    }
    // Tried even when the file could not be written, so the text still has a second way out.
    if (!window_.setClipboardText(text)) {
        device_.log().error("the clipboard cannot take the shared text");
    }
}

const char* WindowShell::keyHelp() {
    return "keys: mouse = one finger; hold Shift or Ctrl = a second finger at the mirrored point\n"
           "      Escape, Backspace = back key\n"
           "      arrows = turn the phone (left/right yaw, up/down pitch), Q/E = roll;\n"
           "      with Shift held they turn it slowly, in fine steps\n"
           "      L = location on/off, C = compass on/off, M = metal near the compass on/off,\n"
           "      B = compass bias +10°\n"
           "      P, F12 = screenshot; closing the window quits\n";
}

} // namespace dovrel
