/*
 * Drives ScenarioRunner with short scripts and checks the exit status, the report and what
 * happened in the application and on the simulated phone. The fixture writes two small layouts to
 * a temporary resource folder, and its run() builds a device and a session for each script. A
 * Probe controller on both screens logs what reaches it, and since that log belongs to the device,
 * a test can still read it after the script has quit or restarted the application. Preferences
 * live in a store the fixture owns, so they carry over from one run to the next. The last test
 * reads scenario files without the fixture.
 */
#include "app/scenario/ScenarioRunner.hpp"

#include "MemoryPreferences.hpp"
#include "TempDir.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "runtime/Controller.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScrollArea.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace dovrel {
namespace {

// Used by both Probe::bind and rows(), so that each row's button finds its operation. Rows lie 300
// px apart, so twelve take about 3600 px on a 1920 px high screen and the last ones can be reached
// only by scrolling. Tests name Pick11 and Row 11 as the last row, so a change here must be
// carried over to them.
constexpr int rowCount = 12;

// Logs what the scenario does to the screen it sits on.
class Probe : public Controller {
public:
    // Both screens bind the full set of operations, though the second layout has a button for Buzz
    // alone. The loop index is captured by value, so each row logs its own number when it is
    // tapped later.
    void bind(Binder& b) override {
        for (int i = 0; i < rowCount; ++i) {
            b.operation("Pick" + std::to_string(i),
                        [this, i] { log("picked " + std::to_string(i)); });
        }
        b.operation("Next", [this] { runtime().loadScreen(1); });
        b.operation("Buzz", [this] { runtime().services().vibration.vibrate(); });
        // Writes one value of each stored type. PreferencesCompareAsStoredText expects exactly
        // these keys and values.
        b.operation("Store", [this] {
            Preferences& prefs = runtime().services().preferences;
            prefs.setFloat("satLongitude", 19.2f);
            prefs.setInt("bubbles", 3);
            prefs.setString("favoris", "Astra;19.2;E|");
        });
    }
    // The index in the line tells which screen was built, so counting these lines shows how often
    // a screen was loaded.
    void created() override {
        log("created screen " + std::to_string(runtime().activeScreenIndex()));
    }
    void everyFrame() override {
        const Input& input = runtime().services().input;
        // Counts frames, not presses: a finger held for one second adds about sixty.
        if (input.pointerDown()) {
            ++heldFrames;
        }
        if (input.backKeyDown()) {
            log("back key");
        }
    }
    void quitting() override { log("quit ran"); }

    // Static because the registry creates the controllers and a test has no handle on the
    // instance. It therefore outlives each test and has to be reset by the fixture.
    static inline int heldFrames = 0;

private:
    void log(const std::string& line) const { runtime().services().log.info(line); }
};

// Builds the list's rows from the top down. Row i is centred 150 + i * 300 px below the top edge
// and is 250 px high, so row 0 covers 25 to 275 px, row 1 covers 325 to 575 px, and 50 px gaps lie
// between them. The label sits on a child of the object with the button, so tapping by label has
// to get from the text to the button above it.
std::string rows() {
    std::string xml;
    for (int i = 0; i < rowCount; ++i) {
        const std::string n = std::to_string(i);
        xml += "<object name=\"Row" + n + "\" anchor=\"0.5 1\" size=\"800 250\" at=\"0 -" +
               std::to_string(150 + i * 300) +
               "\"><image color=\"#336699\"/><button operation=\"Pick" + n +
               "\"/><object name=\"Text\"><label text=\"Row " + n + "\"/></object></object>";
    }
    return xml;
}

// Each test gets its own folder, store and registry, while each call of run() replaces the device
// and the session. The checks on device_ and session_ therefore see only the latest script.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    ScenarioRunnerTest() {
        // The folder has to exist before write() is called, as an output stream creates the file
        // but not its parent folders.
        std::filesystem::create_directories(dir_.path() / "res" / "layouts");
        // Screen 0 holds the long list, and the Next, Store and Buzz buttons stand beside it
        // rather than among its rows. The object Off is inactive, so its text is in the layout but
        // must not count as shown. The name First appears in no expectation: the runner reports
        // this screen as Splash, the name the application's screen table has for index 0.
        write(0, "<screen index=\"0\" name=\"First\"><object name=\"Canvas\">"
                 "<controller class=\"Probe\"/>"
                 "<object name=\"Title\" anchor=\"0.5 0.5\" size=\"400 100\"><label text=\"Hello "
                 "there\"/></object>"
                 "<object name=\"List\"><image color=\"#000000\"/><scroll content=\"Rows\"/>"
                 "<object name=\"Rows\">" +
                     rows() +
                     "</object></object>"
                     "<object name=\"NextButton\" anchor=\"0 0\" size=\"200 100\" at=\"150 "
                     "100\"><button operation=\"Next\"/></object>"
                     "<object name=\"StoreButton\" anchor=\"1 0\" size=\"200 100\" at=\"-150 "
                     "100\"><button operation=\"Store\"/></object>"
                     "<object name=\"BuzzButton\" anchor=\"0 1\" size=\"100 100\" at=\"60 "
                     "-60\"><button operation=\"Buzz\"/></object>"
                     "<object name=\"Off\" active=\"false\"><label text=\"Hidden words\"/></object>"
                     "</object></screen>");
        // Screen 1 repeats the Buzz button, so vibrations can be counted on both sides of a screen
        // change.
        write(1, "<screen index=\"1\" name=\"Second\"><object name=\"Canvas\">"
                 "<controller class=\"Probe\"/><object name=\"Title\"><label text=\"Second "
                 "screen\"/></object>"
                 "<object name=\"BuzzButton\" anchor=\"0 1\" size=\"100 100\" at=\"60 "
                 "-60\"><button operation=\"Buzz\"/></object>"
                 "</object></screen>");
        // The name must match the class attribute in the layouts. Probe is the only controller
        // registered, so a layout that asks for another one stops the application.
        controllers_.add<Probe>("Probe");
        Probe::heldFrames = 0;
    }

    // Replaces a layout that is already there, which lets a test swap a screen before it calls
    // run(). The stream is a temporary, so the file is complete and closed when the statement
    // ends.
    void write(int index, const std::string& xml) {
        std::ofstream(dir_.path() / "res" / "layouts" / (std::to_string(index) + ".xml")) << xml;
    }

    // Runs the script on a fresh device; returns the exit status, output in out_.
    int run(const std::string& script) {
        SimulatedDevice::Config config;
        // The store belongs to the fixture, not the device: what one script stores is still there
        // for the next script of the same test.
        config.preferenceStore = &store_;
        config.resources = dir_.path() / "res";
        device_ = std::make_unique<SimulatedDevice>(config);
        session_ =
            std::make_unique<AppSession>(*device_, controllers_, Vec2{1080.0f, 1920.0f}, nullptr);
        // Stands in for the code that saves an image: it notes the path and writes nothing. The
        // empty string it returns lets the screenshot command pass.
        ScenarioRunner runner(*session_, *device_, dir_.path() / "shots",
                              [this](const std::filesystem::path& file) {
                                  shots_.push_back(file);
                                  return std::string();
                              });
        // Drops the report of the previous run, so searches in out_ can't match an older script's
        // output.
        out_.str("");
        return runner.run(script, out_);
    }

    // Gives the summary line. The final newline is removed first, as otherwise the search would
    // stop at it and return an empty line. A report of one line works too: rfind gives npos, and
    // npos + 1 wraps to 0. Needs a report that isn't empty.
    std::string lastLine() const {
        std::string text = out_.str();
        text.pop_back();
        return text.substr(text.rfind('\n') + 1);
    }
    // Compares whole lines, so "picked 1" does not count "picked 10" or "picked 11". The
    // expect-log command is looser and accepts a line that contains its text.
    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : device_->log().lines()) {
            n += l.text == line ? 1 : 0;
        }
        return n;
    }

    // Declared first and so destroyed last, after the session and the device that were given paths
    // inside it.
    test::TempDir dir_;
    test::MemoryPreferences store_;
    ControllerRegistry controllers_;
    // Declared before session_, which is built on the device, so at the end of a test the session
    // is destroyed first.
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<AppSession> session_;
    std::ostringstream out_;
    std::vector<std::filesystem::path> shots_;
};

// Five of the seven lines are commands. The comment line and the blank one are not counted, and
// the comment after expect-screen 0 is not taken as part of its argument. Hidden words belongs to
// the inactive object, so expect-no-text passes.
TEST_F(ScenarioRunnerTest, PassingScriptCountsEveryCommandLine) {
    EXPECT_EQ(
        run("# a comment\n\nwait 0.5\nexpect-screen 0   # trailing comment\n"
            "expect-text Hello there\nexpect-no-text Hidden words\nexpect-log created screen 0\n"),
        0)
        << out_.str();
    EXPECT_EQ(lastLine(), "scenario: 5 passed, 0 failed");
}

TEST_F(ScenarioRunnerTest, FailingLineEndsTheRunWithItsNumberAndWhatWasSeen) {
    // Each line is paired with a part of the message it must give. Some are well formed but
    // untrue, such as expect-screen 2, a screen that exists but isn't shown; others can't be read
    // at all, such as expect-screen 8, which no screen has. Near misses mark the limits: 2027 is
    // not a leap year, so 29 February is refused, and 1e39 is too large for a float.
    const struct {
        const char* line;
        const char* seen;
    } cases[] = {
        {"expect-screen 2", "the screen is 0 (Splash)"},
        {"expect-screen SatList", "the screen is 0 (Splash)"},
        {"expect-text Goodbye", "\"Hello there\""},
        {"expect-no-text Hello", "\"Hello there\""},
        {"expect-log nothing like it", "no log line contains it"},
        {"expect-pref satLongitude 19.2", "the key is not stored"},
        {"tap-button NoSuchOperation", "no shown, interactable button"},
        {"tap-label No such row", "no shown, interactable button"},
        {"jump 3", "unknown command"},
        {"wait soon", "needs"},
        {"tap 0.5", "needs"},
        {"location somewhere", "needs"},
        {"compass metal", "needs on, off, silent, disturbed, bias DEG"},
        {"compass disturbed on", "needs on, off, silent, disturbed, bias DEG"},
        {"compass bias 181", "needs on, off, silent, disturbed, bias DEG (-180 to 180)"},
        {"compass noise -1", "or noise DEG (0 to 45)"},
        {"compass bias", "needs on, off, silent, disturbed, bias DEG"},
        {"time 2027-03-20 11:00:00", "needs a UTC time YYYY-MM-DDTHH:MM:SSZ"},
        {"time 2027-02-29T11:00:00Z", "needs a UTC time"},
        {"time 2027-03-20T24:00:00Z", "needs a UTC time"},
        {"time 2027-03-20T11:00:00", "needs a UTC time"},
        {"time 2027-03-20T11:00:00Z 01:00", "needs a UTC time"},
        {"time 2027-03-20T11:00:00Z +15:00", "needs a UTC time"},
        {"time 2027-03-20T11:00:00Z +01:60", "needs a UTC time"},
        {"time 2027-03-20T11:00:00Z +-1:00", "needs a UTC time"},
        {"screenshot ../escape", "needs"},
        // Numbers only as the strict reader takes them.
        {"wait 0x10", "needs"},
        {"wait 1,5", "needs"},
        {"wait nan", "needs"},
        {"wait +-1", "needs"},
        {"pose 1e39 0 0", "needs"},
        {"location fix +-1 0", "needs"},
        {"location fix 40.5 0x3", "needs"},
        {"location fix 91 0", "needs"},
        // Times within an hour of simulated time; points on the screen.
        {"wait 1e30", "needs seconds from 0 to 3600"},
        {"wait 3600.5", "needs seconds from 0 to 3600"},
        {"wait -0.5", "needs seconds from 0 to 3600"},
        {"drag 0 0 1 1 1e9", "needs"},
        {"hold 0.5 0.5 1e9", "needs"},
        {"location initialising 1e30", "needs"},
        {"tap 1.5 0.5", "needs"},
        {"tap 0.5 -0.1", "needs"},
        {"drag 0.5 0.5 0.5 2 0.5", "needs"},
        // Screens by the table's index or name.
        {"expect-screen 8", "needs a screen"},
        {"expect-screen -1", "needs a screen"},
        {"expect-screen Nowhere", "needs a screen"},
        {"expect-screen 0.0", "needs a screen"},
        {"expect-vibration 1", "0 since the screen was loaded"},
        {"expect-vibration -1", "needs a number of vibrations"},
        {"expect-vibration 1.0", "needs a number of vibrations"},
        {"expect-vibration", "needs a number of vibrations"},
    };
    for (const auto& c : cases) {
        // The line under test is the third, after two that pass. The wait behind it must not run:
        // the summary of two passed and one failed leaves no room for it.
        EXPECT_EQ(run(std::string("wait 0.1\nexpect-screen 0\n") + c.line + "\nwait 1\n"), 1)
            << c.line;
        EXPECT_NE(out_.str().find(std::string("line 3: ") + c.line + ": "), std::string::npos)
            << out_.str();
        EXPECT_NE(out_.str().find(c.seen), std::string::npos) << out_.str();
        EXPECT_EQ(lastLine(), "scenario: 2 passed, 1 failed") << c.line;
    }
}

// Vibrations count from the frame that loaded the screen shown.
TEST_F(ScenarioRunnerTest, VibrationsCountSinceTheScreenWasLoaded) {
    // The count goes to 2 on the first screen, starts again at 0 on the second, reaches 1 there
    // and is 0 once more after the restart.
    EXPECT_EQ(run("expect-vibration 0\ntap-button Buzz\ntap-button Buzz\nexpect-vibration 2\n"
                  "tap-button Next\nwait 0.1\nexpect-screen 1\nexpect-vibration 0\n"
                  "tap-button Buzz\nwait 2\nexpect-vibration 1\n"
                  "restart\nexpect-screen 0\nexpect-vibration 0\n"),
              0)
        << out_.str();
    // The phone's own counter is never reset by a screen change or a restart: 2 + 1 = 3.
    EXPECT_EQ(device_->phone().vibration().count(), 3);
}

TEST_F(ScenarioRunnerTest, TheRunStartsOnTheApplicationsFirstFrame) {
    // No wait comes first, so the screen, its text and the controller's log line must be there
    // before the first command runs. The same holds directly after a restart.
    ASSERT_EQ(run("expect-screen 0\nexpect-screen Splash\nexpect-text Hello there\n"
                  "expect-log created screen 0\n"),
              0)
        << out_.str();
    ASSERT_EQ(run("restart\nexpect-screen 0\nexpect-text Hello there\n"), 0) << out_.str();
}

// At full scroll a last row's edge lies a rounding error beyond the viewport's.
TEST_F(ScenarioRunnerTest, TheLastRowsOfAScrolledListAreTapped) {
    // Row 11 is centred at 150 + 11 * 300 = 3450 px, so the list has to scroll to its end to show
    // it. Row 10 is tried as well, as the row next to the last.
    const struct {
        const char* line;
        const char* picked;
    } cases[] = {
        {"tap-button Pick11", "picked 11"},
        {"tap-label Row 11", "picked 11"},
        {"tap-button Pick10", "picked 10"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(std::string(c.line) + "\n"), 0) << c.line << "\n" << out_.str();
        EXPECT_EQ(logCount(c.picked), 1) << c.line;
    }
}

// Row 10 is centred 3150 px down, far below the screen. The runner gets there by dragging, and a
// drag puts a finger on other rows, so the loop makes sure that none of them was taken as tapped.
TEST_F(ScenarioRunnerTest, TapButtonScrollsAnOffScreenRowIntoViewWithADrag) {
    ASSERT_EQ(run("wait 0.1\ntap-button Pick10\nexpect-log picked 10\n"), 0) << out_.str();
    const auto* list = session_->runtime().scene().find("List")->get<ScrollArea>();
    EXPECT_GT(list->offset(), 0.0f);
    EXPECT_EQ(logCount("picked 10"), 1);
    for (int i = 0; i < rowCount; ++i) {
        if (i != 10) {
            EXPECT_EQ(logCount("picked " + std::to_string(i)), 0) << "the drag tapped row " << i;
        }
    }
}

TEST_F(ScenarioRunnerTest, TapLabelAndTapAtAPoint) {
    // The second tap is at 0.0859375 * 1920 = 165 px from the top, inside row 0, which ends at 275
    // px.
    ASSERT_EQ(run("wait 0.1\ntap-label Row 1\ntap 0.5 0.0859375\n"), 0) << out_.str();
    EXPECT_EQ(logCount("picked 1"), 1);
    EXPECT_EQ(logCount("picked 0"), 1); // row 0 is centred 150 px below the top
}

TEST_F(ScenarioRunnerTest, DragScrollsWithoutTapping) {
    // The finger moves up by half the screen height, 960 px, in half a second. The check asks for
    // more than 800 px, so the list need not follow the finger's full path.
    ASSERT_EQ(run("wait 0.1\ndrag 0.5 0.8 0.5 0.3 0.5\n"), 0) << out_.str();
    const auto* list = session_->runtime().scene().find("List")->get<ScrollArea>();
    EXPECT_GT(list->offset(), 800.0f);
    for (int i = 0; i < rowCount; ++i) {
        EXPECT_EQ(logCount("picked " + std::to_string(i)), 0);
    }
}

TEST_F(ScenarioRunnerTest, HoldKeepsTheFingerDownAndBackReachesTheScreen) {
    // One second is about sixty frames. The upper bound of 63 also shows that the finger is lifted
    // afterwards and that back does not count as a touch.
    ASSERT_EQ(run("wait 0.1\nhold 0.5 0.5 1\nback\nexpect-log back key\n"), 0) << out_.str();
    EXPECT_GE(Probe::heldFrames, 60);
    EXPECT_LE(Probe::heldFrames, 63);
}

TEST_F(ScenarioRunnerTest, DeviceCommandsMoveTheSimulatedPhone) {
    ASSERT_EQ(
        run("pose 90 10 -5\ndeclination 2.5\nlocation fix 40.5 -3.25\nlocation initialising 4\n"
            "gyroscope off\ncamera off\ncompass silent\nhttp-fail on\n"),
        0)
        << out_.str();
    SimPhone& phone = device_->phone();
    EXPECT_NEAR(phone.compass().declination(), 2.5f, 1e-6f);
    EXPECT_FALSE(phone.gyroscope().present());
    EXPECT_FALSE(phone.camera().present());
    EXPECT_EQ(phone.compass().mode(), SimCompass::Mode::Silent);
    EXPECT_TRUE(device_->network().offline());
    // The script only sets how the location service will behave. It is started here, and 4.1 s is
    // just past the 4 s of initialising that the script asked for.
    phone.location().start();
    phone.advance(4.1f);
    EXPECT_EQ(phone.location().status(), LocationStatus::Running);
    EXPECT_NEAR(phone.location().lastFix().latitude, 40.5f, 1e-5f);
    EXPECT_NEAR(phone.location().lastFix().longitude, -3.25f, 1e-5f);

    // Every run has a new device, so nothing set by the script above is still in force here.
    ASSERT_EQ(run("location off\ncompass off\nhttp-fail off\n"), 0) << out_.str();
    EXPECT_FALSE(device_->phone().location().isEnabledByUser());
    EXPECT_FALSE(device_->network().offline());
    EXPECT_EQ(device_->phone().compass().mode(), SimCompass::Mode::Off);

    ASSERT_EQ(run("compass disturbed\n"), 0) << out_.str();
    EXPECT_EQ(device_->phone().compass().mode(), SimCompass::Mode::Disturbed);
    ASSERT_EQ(run("compass on\n"), 0) << out_.str();
    EXPECT_EQ(device_->phone().compass().mode(), SimCompass::Mode::On);

    ASSERT_EQ(run("location on\nlocation failed\n"), 0) << out_.str();
    EXPECT_TRUE(device_->phone().location().isEnabledByUser());
    device_->phone().location().start();
    device_->phone().advance(5.0f);
    EXPECT_EQ(device_->phone().location().status(), LocationStatus::Failed);

    ASSERT_EQ(run("compass bias -12.5\ncompass noise 1.5\ntime 2027-03-20T11:00:00Z\nwait 2\n"), 0)
        << out_.str();
    EXPECT_EQ(device_->phone().compass().bias(), -12.5f);
    EXPECT_EQ(device_->phone().compass().noise(), 1.5f);
    // 11:00:00Z on that day is 1805540400 seconds after the Unix epoch, and the wait adds 2.
    EXPECT_NEAR(device_->phone().utcClock().utcSeconds(), 1805540402.0, 0.05)
        << "the clock runs on with the frames";
}

TEST_F(ScenarioRunnerTest, PreferencesCompareAsStoredText) {
    // Has to come before the cases below, as they fill the store that all runs of this test share.
    EXPECT_EQ(run("wait 0.1\nexpect-no-pref satLongitude\n"), 0);
    const struct {
        const char* line;
        int status;
    } cases[] = {
        {"expect-pref satLongitude 19.2", 0},
        {"expect-pref satLongitude 19.20", 1},
        {"expect-pref bubbles 3", 0},
        {"expect-pref favoris Astra;19.2;E|", 0},
        {"expect-pref favoris Astra;19.2;E", 1},
        {"expect-no-pref bubbles", 1},
        {"expect-no-pref satLongitud", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string("wait 0.1\ntap-button Store\n") + c.line + "\n"), c.status)
            << c.line << "\n"
            << out_.str();
    }
}

TEST_F(ScenarioRunnerTest, ScreenshotsGoToTheFolderByName) {
    ASSERT_EQ(run("wait 0.1\nscreenshot first\ntap-button Next\nwait 0.1\nexpect-screen 1\n"
                  "screenshot second\n"),
              0)
        << out_.str();
    // The script gives bare names; the runner adds the folder and the .png ending.
    ASSERT_EQ(shots_.size(), 2u);
    EXPECT_EQ(shots_[0], dir_.path() / "shots" / "first.png");
    EXPECT_EQ(shots_[1], dir_.path() / "shots" / "second.png");
}

// Once the application has quit, only the phone, the log and the store are there to act on or
// look at; everything else fails until a restart.
TEST_F(ScenarioRunnerTest, AfterQuitOnlyWhatOutlivesTheApplicationIsAllowed) {
    const struct {
        const char* line;
        bool allowed;
    } cases[] = {
        {"wait 1", false},
        {"tap 0.5 0.5", false},
        {"drag 0.5 0.8 0.5 0.3 0.5", false},
        {"hold 0.5 0.5 1", false},
        {"tap-button Next", false},
        {"tap-label Row 1", false},
        {"back", false},
        {"screenshot after", false},
        {"expect-screen 0", false},
        {"expect-text Hello there", false},
        {"expect-no-text Goodbye", false},
        {"quit", false},
        {"expect-log quit ran", true},
        {"expect-no-pref satName", true},
        {"pose 90 0 0", true},
        {"location fix 40 3", true},
        {"gyroscope off", true},
        {"http-fail on", true},
        {"restart", true},
    };
    for (const auto& c : cases) {
        const int status = run(std::string("wait 0.1\nquit\n") + c.line + "\n");
        EXPECT_EQ(status, c.allowed ? 0 : 1) << c.line << "\n" << out_.str();
        if (!c.allowed) {
            EXPECT_NE(out_.str().find(std::string("line 3: ") + c.line +
                                      ": the application has quit (only restart starts it "
                                      "again)\n"),
                      std::string::npos)
                << out_.str();
        }
    }
    ASSERT_EQ(run("quit\nrestart\nwait 0.1\nexpect-screen 0\n"), 0) << out_.str();
}

// An error that stops the application ends the run at the line that met it, in one line.
TEST_F(ScenarioRunnerTest, AnErrorThatStopsTheApplicationFailsItsLine) {
    // Written before run(), so the session meets the unknown controller when it loads screen 1.
    write(1, "<screen index=\"1\" name=\"Second\"><object name=\"Canvas\">"
             "<controller class=\"NoSuchController\"/></object></screen>");
    EXPECT_EQ(run("tap-button Next\nwait 0.1\nexpect-screen 1\n"), 1);
    EXPECT_NE(out_.str().find("line 2: wait 0.1: the application stopped: "), std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("NoSuchController"), std::string::npos) << out_.str();
    EXPECT_EQ(lastLine(), "scenario: 1 passed, 1 failed");
}

TEST_F(ScenarioRunnerTest, QuitRunsQuitHandlersOnceAndRestartBeginsAgainAtTheSplash) {
    ASSERT_EQ(
        run("wait 0.1\ntap-button Next\nwait 0.1\nexpect-screen 1\nquit\nexpect-log quit ran\n"
            "restart\nwait 0.1\nexpect-screen 0\n"),
        0)
        << out_.str();
    // The restart follows a quit, so the handlers must not run a second time. Screen 0 is created
    // twice, at the start and after the restart.
    EXPECT_EQ(logCount("quit ran"), 1);
    EXPECT_EQ(logCount("created screen 0"), 2);
    // Here the application is still running when restart comes, so the restart itself has to run
    // the handlers.
    ASSERT_EQ(run("wait 0.1\nrestart\nwait 0.1\n"), 0);
    EXPECT_EQ(logCount("quit ran"), 1) << "restart quits through the quit handlers";
}

TEST(ScenarioFile, ReadsAFileOrSaysWhyNotInOneLine) {
    const test::TempDir dir;
    std::ofstream(dir.path() / "play.txt") << "wait 1\n";
    std::ofstream(dir.path() / "empty.txt");
    // An empty file is a success with empty text, which differs from nullopt, the result for a
    // path that can't be read. The reason stays empty whenever there is a text.
    const struct {
        std::filesystem::path file;
        std::optional<std::string> text;
        std::string why;
    } cases[] = {
        {dir.path() / "play.txt", "wait 1\n", ""},
        {dir.path() / "empty.txt", "", ""},
        {dir.path(), std::nullopt,
         "cannot read scenario '" + dir.path().string() + "': it is a folder"},
        {dir.path() / "none.txt", std::nullopt,
         "cannot read scenario '" + (dir.path() / "none.txt").string() + "': no such file"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(ScenarioRunner::readFile(c.file, why), c.text) << c.file;
        EXPECT_EQ(why, c.why) << c.file;
    }
}

} // namespace
} // namespace dovrel
