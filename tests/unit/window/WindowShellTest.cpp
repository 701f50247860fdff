#include "app/desktop/WindowShell.hpp"

#include "MemoryPreferences.hpp"
#include "ScopedEnvironment.hpp"
#include "TempDir.hpp"
#include "XvfbServer.hpp"
#include "app/AppSession.hpp"
#include "app/ApplicationTones.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/desktop/DeferredAudio.hpp"
#include "backends/sdl/SdlAudio.hpp"
#include "backends/sdl/SdlWindow.hpp"
#include "runtime/Controller.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <SDL.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared outside the namespaces, since inside one it would name another variable than the C
// library's.
extern char** environ;

namespace dovrel {
namespace {

// What the application saw of the window.
struct Seen {
    int presses = 0;
    int backKeys = 0;
    int quits = 0;
};

// Counts what reaches a controller. The counters live outside it, so a test can still read them
// after the application has quit.
class WindowProbe final : public Controller {
public:
    explicit WindowProbe(Seen& seen) : seen_(seen) {}
    void bind(Binder& b) override {
        // The name must match the operation of the button in the layout that SetUp writes.
        b.operation("Press", [this] { ++seen_.presses; });
    }
    void everyFrame() override {
        if (runtime().services().input.backKeyDown()) {
            ++seen_.backKeys;
        }
    }
    void quitting() override { ++seen_.quits; }

private:
    Seen& seen_;
};

// Makes the one controller class that the test layout names, and answers null for other names.
class Probes final : public ControllerFactory {
public:
    explicit Probes(Seen& seen) : seen_(seen) {}
    std::unique_ptr<Controller> create(std::string_view name) const override {
        return name == "WindowProbe" ? std::make_unique<WindowProbe>(seen_) : nullptr;
    }

private:
    Seen& seen_;
};

// Window pixels from the top left of a 540 x 960 window: the button lies in the lower half.
constexpr float buttonX = 270.0f;
// The layout anchors the button at a quarter of the height from the bottom: 960 * 0.25 = 240,
// which is 960 - 240 = 720 from the top.
constexpr float buttonY = 720.0f;

// The window shell on a virtual X server, with a screen holding one button.
class WindowShellTest : public testing::Test {
protected:
    void SetUp() override {
        xvfb_ = std::make_unique<test::XvfbServer>();
        // A skip or a failed assertion leaves SetUp at once and the test body does not run, so the
        // tests may take the shell for granted.
        if (!xvfb_->found()) {
            GTEST_SKIP() << "needs a display: Xvfb is not on PATH (Debian package xvfb)";
        }
        ASSERT_TRUE(xvfb_->running()) << "Xvfb did not start";
        // The variables have to be in place before SDL starts its video and audio, as it chooses
        // its drivers then. The guards stay in display_ for the length of the test.
        display_.emplace_back(
            std::make_unique<test::ScopedEnvironment>("DISPLAY", xvfb_->display()));
        display_.emplace_back(
            std::make_unique<test::ScopedEnvironment>("WAYLAND_DISPLAY", std::nullopt));
        display_.emplace_back(std::make_unique<test::ScopedEnvironment>("SDL_VIDEODRIVER", "x11"));
        // The window's speaker, as in the application, on the driver that needs no sound card.
        display_.emplace_back(
            std::make_unique<test::ScopedEnvironment>("SDL_AUDIODRIVER", "dummy"));

        std::filesystem::create_directories(dir_ / "res" / "layouts");
        std::ofstream(dir_ / "res" / "layouts" / "0.xml")
            << "<screen index=\"0\" name=\"Test\"><object name=\"Canvas\">"
               "<image color=\"#202020\" touch=\"false\"/><controller class=\"WindowProbe\"/>"
               "<object name=\"Button\" anchor=\"0.5 0.25\" size=\"400 200\">"
               "<image color=\"#336699\"/><button operation=\"Press\"/></object>"
               "</object></screen>";
        SimulatedDevice::Config config;
        config.preferenceStore = &store_;
        config.resources = dir_ / "res";
        config.audio = &speaker_;
        // From here on each object is given references to earlier ones, so the order of creation
        // is fixed.
        device_ = std::make_unique<SimulatedDevice>(config);
        window_ = std::make_unique<SdlWindow>("Dovrel", 540, 960);
        renderer_ = std::make_unique<ScreenRenderer>(window_->canvas());
        session_ =
            std::make_unique<AppSession>(*device_, probes_, Vec2{540.0f, 960.0f}, renderer_.get());
        shell_ = std::make_unique<WindowShell>(*session_, *device_, *window_, *renderer_,
                                               dir_ / "shots", &speaker_);
        // Taken before any frame has run, for the speaker test: by the time a test body starts,
        // the first frame is over.
        audioBeforeFirstFrame_ = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        // The condition holds at once, so exactly one frame runs. Its step is kept because the
        // next frame replaces it in the clock.
        ASSERT_TRUE(frameUntil([] { return true; }));
        firstFrameStep_ = session_->runtime().clock().deltaTime();
    }

    // Runs frames until done holds; false when it still does not at the deadline or the
    // application ended first. What it waits for comes from other programs (the X server,
    // xdotool): the deadline only ends a test that would wait for ever, however slow the machine.
    bool frameUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            if (!shell_->frame(FrameClock::defaultStep)) {
                return done();
            }
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // Queues press and release together, so one frame may receive both. The button must then still
    // see a whole tap.
    static void pushClick(float x, float y) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(y);
            SDL_PushEvent(&e);
        }
    }
    static void pushKey(SDL_Keycode key) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            // Only the key symbol is filled in, so the window has to tell keys apart by it and not
            // by the scan code.
            e.key.keysym.sym = key;
            SDL_PushEvent(&e);
        }
    }
    // Starts a program beside the window: 0, or the error (ENOENT when it is not on PATH).
    static int spawn(std::vector<std::string> args, pid_t& pid) {
        // The pointers lead into the strings of args, which is a copy of its own and must not
        // change until the program is started. A null pointer ends the list.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // posix_spawnp returns the error itself and does not report it through errno. The program
        // gets this process's environment, and with it the DISPLAY of the virtual server.
        return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    }
    // Keeps the window taking frames until the program ends: its exit status, or -1 when it
    // did not end in time.
    int frameUntilExit(pid_t pid) {
        int status = -1;
        // WNOHANG only looks whether the program has ended. A blocking wait would stop the frames
        // while the program is sending its input.
        const bool ended = frameUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            // The killed program is waited for as well, or it would stay behind as a zombie
            // process.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        // A program ended by a signal has no exit status and counts as -1 too.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Members are destroyed from the last to the first: the shell and session go before the
    // window, device, speaker and counters they refer to, and the X server goes after the window
    // that is connected to it.
    Seen seen_;
    Probes probes_{seen_};
    std::unique_ptr<test::XvfbServer> xvfb_;
    std::vector<std::unique_ptr<test::ScopedEnvironment>> display_;
    test::TempDir dir_;
    test::MemoryPreferences store_;
    // Only says how to open the speaker. The lambda is called when the deferred audio decides to
    // open it, not here.
    DeferredAudio speaker_{
        [](std::string& why) -> std::unique_ptr<Audio> { return SdlAudio::open(why); }};
    bool audioBeforeFirstFrame_ = false;
    // Starts at -1, which no frame lasts, so a value that was never taken cannot pass for a first
    // step of 0.
    float firstFrameStep_ = -1.0f;
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<ScreenRenderer> renderer_;
    std::unique_ptr<AppSession> session_;
    std::unique_ptr<WindowShell> shell_;
};

TEST_F(WindowShellTest, AClickTapsTheButtonEscapeIsTheBackKeyAndClosingQuits) {
    // The same point seen from the bottom left is above the button: no tap.
    pushClick(buttonX, 960.0f - buttonY);
    // The touch list is also empty before the click arrives, so the frame count makes sure that
    // there were frames enough for the click to begin and end.
    ASSERT_TRUE(frameUntil([&] {
        return device_->phone().input().touches().empty() &&
               session_->runtime().clock().frameCount() > 4;
    }));
    EXPECT_EQ(seen_.presses, 0);

    // The same click at the right height does press, which shows that the miss before came from
    // the position.
    pushClick(buttonX, buttonY);
    EXPECT_TRUE(frameUntil([&] { return seen_.presses == 1; }));

    pushKey(SDLK_ESCAPE);
    EXPECT_TRUE(frameUntil([&] { return seen_.backKeys == 1; }));
    pushKey(SDLK_BACKSPACE);
    EXPECT_TRUE(frameUntil([&] { return seen_.backKeys == 2; }));

    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    // The frame that takes the close event already reports the end, and later calls must not tell
    // the controller a second time.
    EXPECT_FALSE(shell_->frame(FrameClock::defaultStep));
    EXPECT_TRUE(session_->runtime().finished());
    EXPECT_EQ(seen_.quits, 1);
    EXPECT_FALSE(shell_->frame(FrameClock::defaultStep));
    EXPECT_EQ(seen_.quits, 1);
}

TEST_F(WindowShellTest, FramesRunInRealTimeWithTheCappedStep) {
    ASSERT_FALSE(session_->runtime().clock().fixed());
    EXPECT_EQ(firstFrameStep_, 0.0f) << "the first frame, which nothing measured, lasts no time";
    Runtime& runtime = session_->runtime();
    shell_->frame(0.05f);
    EXPECT_FLOAT_EQ(runtime.clock().deltaTime(), 0.05f);
    // A long pause must not reach the application as one huge step, so 5 s is cut to maxStep.
    shell_->frame(5.0f);
    EXPECT_FLOAT_EQ(runtime.clock().deltaTime(), FrameClock::maxStep);
    const double before = runtime.clock().timeSinceStart();
    shell_->frame(0.01f);
    // A step is added to the time at the start of the next frame: this frame was given 0.01 s, yet
    // the time grows by the capped step of the frame before.
    EXPECT_NEAR(runtime.clock().timeSinceStart() - before, FrameClock::maxStep, 1e-6);
}

TEST_F(WindowShellTest, TheLayoutsFollowTheWindowSizeAndPWritesAScreenshot) {
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 720;
    resized.window.data2 = 1280;
    // The pushed event does not resize the X window, so the new size can only come from data1 and
    // data2.
    SDL_PushEvent(&resized);
    ASSERT_TRUE(frameUntil([&] { return session_->runtime().screenSize().x == 720.0f; }));
    EXPECT_EQ(session_->runtime().screenSize().y, 1280.0f);

    pushKey(SDLK_p);
    // The first screenshot of a shell has number 1 and goes to the directory that SetUp passed to
    // it.
    const std::filesystem::path shot = dir_ / "shots" / "window-1.png";
    ASSERT_TRUE(frameUntil([&] { return std::filesystem::exists(shot); }));
    EXPECT_TRUE(device_->log().contains("screenshot " + shot.string()));
}

// The window's phone starts turned away from north, which the sky view reads as turned; the key
// help names every key the window takes.
TEST_F(WindowShellTest, ThePhoneStartsTurnedAndTheKeyHelpNamesEveryKey) {
    EXPECT_FLOAT_EQ(device_->phone().pose().yaw(), WindowInput::startYaw);
    EXPECT_NE(WindowInput::startYaw, 0.0f);
    const std::string help = WindowShell::keyHelp();
    for (const char* key : {"Shift", "Ctrl", "Escape", "Backspace", "arrows", "Q/E",
                            "L =", "C =", "M =", "P, F12", "slowly"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
}

// A shared text goes to a file beside the screenshots and to the clipboard.
TEST_F(WindowShellTest, ASharedTextIsWrittenToAFileAndTheClipboard) {
    device_->services().system.shareText("Dish installation", "Astra 1KR at 19.2° E\n");
    const std::filesystem::path file = dir_ / "shots" / "shared-1.txt";
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, "Astra 1KR at 19.2° E\n");
    EXPECT_TRUE(device_->log().contains("shared " + file.string()));
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "Astra 1KR at 19.2° E\n");
    SDL_free(clipboard);
}

TEST_F(WindowShellTest, AStillWindowIsNotDrawnUntilItsPixelsAreLost) {
    EXPECT_TRUE(device_->log().contains("first frame shown"));
    // Returns the total drawn since the renderer was made, not the number drawn in these frames.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            shell_->frame(FrameClock::defaultStep);
        }
        return renderer_->framesDrawn();
    };
    const std::size_t settled = frames(30); // the window's own first exposures included
    EXPECT_EQ(frames(60), settled);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    // Two frames after the loss, but one drawing: the first restores the picture and the second
    // has nothing to do.
    EXPECT_EQ(frames(2), settled + 1);
}

// The speaker opens on its own thread once the first frame is shown, so opening it never holds
// that frame up; a tone asked for before it opened sounds once it has.
TEST_F(WindowShellTest, TheSpeakerOpensAfterTheFirstFrameAndThenPlays) {
    EXPECT_FALSE(audioBeforeFirstFrame_) << "the audio device was opened before the first frame";
    EXPECT_TRUE(device_->log().contains("first frame shown"));
    Audio& audio = device_->services().audio;
    const auto tone = audio.load(std::string(ApplicationTones::continuous));
    // Played as a loop, so it cannot run out before the speaker is open and the checks below are
    // made.
    tone->play(true);
    // Update is asked once a frame until it reports the speaker, as the opening goes on beside the
    // frames.
    ASSERT_TRUE(frameUntil([&] { return speaker_.update(device_->log()); }));
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(device_->log().contains("no audio device")) << device_->log().lines().back().text;
    EXPECT_TRUE(tone->isPlaying()) << "the tone asked before the speaker opened";
    const auto beep = audio.load(std::string(ApplicationTones::beep));
    beep->play(false);
    EXPECT_TRUE(beep->isPlaying());
    tone->stop();
    EXPECT_FALSE(tone->isPlaying());
}

// Real X input: the pointer and keyboard of the X server, not SDL's queue.
TEST_F(WindowShellTest, XServerInputReachesTheApplication) {
    // Through int, because to_string of the float would give 270.000000.
    const std::string x = std::to_string(static_cast<int>(buttonX));
    const std::string y = std::to_string(static_cast<int>(buttonY));
    pid_t xdotool = -1;
    const int spawned =
        spawn({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Dovrel$", "windowfocus",
               "--sync", "mousemove", "--window", "%1", x, y, "click", "1", "key", "Escape"},
              xdotool);
    if (spawned == ENOENT) {
        GTEST_SKIP() << "needs X input: xdotool is not on PATH (Debian package xdotool)";
    }
    ASSERT_EQ(spawned, 0);
    ASSERT_EQ(frameUntilExit(xdotool), 0);
    // The program may end before its last events have been through a frame, so more frames run
    // until both counts are there.
    EXPECT_TRUE(frameUntil([&] { return seen_.presses == 1 && seen_.backKeys == 1; }));
}

} // namespace
} // namespace dovrel
