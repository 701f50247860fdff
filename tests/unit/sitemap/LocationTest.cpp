/*
 * Checks how the main screen finds and follows the phone's location, and when it reports that
 * location or internet is missing. The tests set up the simulated location service, run frames,
 * and read the outcome from the map requests, the panels shown, the log and the static fields of
 * ParametreScript. Building a MainScreen resets those fields, so a test changes them after that.
 * Most timings are bracketed by a check just before and just after the moment expected.
 */
#include "LogLines.hpp"
#include "MainScreen.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

using test::MainScreen;

// Compared with whole log lines, so it must match the logged text exactly, accents included.
constexpr const char* timedOut = "Timed out 20 seconds d'attente mais GPS ne démarre pas";

int infoCount(const StreamLog& log, const std::string& text) {
    return static_cast<int>(
        std::count_if(log.lines().begin(), log.lines().end(),
                      [&](const StreamLog::Line& l) { return l.text == text; }));
}

// Runs frames until a map request with the text in it is held; the frame time then, or -1.
double timeOfRequest(MainScreen& screen, const std::string& text, double longest) {
    const double end = screen.runtime().clock().timeSinceStart() + longest;
    while (screen.runtime().clock().timeSinceStart() < end) {
        // Steps before looking, so a matching request already held at the call is reported with
        // the time of the next frame.
        screen.step();
        for (const std::string& url : screen.mapRequests()) {
            if (url.find(text) != std::string::npos) {
                return screen.runtime().clock().timeSinceStart();
            }
        }
    }
    return -1.0;
}

TEST(LocationTest, AServiceRunningAtTheFirstCheckStillWaitsOneSecond) {
    MainScreen screen;
    screen.location().setInitialisingTime(0.0f);
    screen.location().start();
    // A step of zero length lets the service reach Running without using up time, before the
    // screen exists.
    screen.device().phone().advance(0.0f);
    ASSERT_EQ(screen.location().status(), LocationStatus::Running);
    screen.start(); // no map yet, so only the location task can zoom in
    const double started = screen.runtime().clock().timeSinceStart();
    const double zoomed = timeOfRequest(screen, "&zoom=18&", 5.0);
    ASSERT_GT(zoomed, 0.0);
    // The margin is two and a half frames, about 0.04 s.
    EXPECT_NEAR(zoomed - started, 2.0, 2.5 / 60.0);
    // Centred on the fix, in the general form; the site takes it.
    EXPECT_NE(screen.mapRequests().back().find("center=48.85826,2.295202&"), std::string::npos);
    EXPECT_TRUE(ParametreScript::isGPSRunning);
}

// The first frame that sees the service run and the location task both centre on the fix: its
// map is requested once.
TEST(LocationTest, TheFirstFixsMapIsRequestedOnce) {
    MainScreen screen;
    screen.location().setInitialisingTime(0.5f);
    screen.startConnected();
    screen.runFor(5.0);
    const std::vector<std::string>& requests = screen.mapRequests();
    // Centre and zoom are matched together, so a map of the same place at another zoom is not
    // counted.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& url) {
                                return url.find("center=48.85826,2.295202&zoom=18&") !=
                                       std::string::npos;
                            }),
              1)
        << requests.size() << " requests";
}

TEST(LocationTest, DisabledShowsTheMessageOnceAndTimesOutAfterAbout21Seconds) {
    MainScreen screen;
    screen.location().setEnabledByUser(false);
    screen.start();
    screen.runFor(1.1);
    EXPECT_TRUE(screen.shown("MessageGPS"));
    EXPECT_FALSE(ParametreScript::isTheFirstRun);
    screen.map().MessageBoxOK();
    // 1.1 + 19.7 = 20.8 s have run, just before the time-out; the next 0.4 s reach 21.2.
    screen.runFor(19.7);
    EXPECT_EQ(infoCount(screen.device().log(), timedOut), 0);
    screen.runFor(0.4);
    EXPECT_EQ(infoCount(screen.device().log(), timedOut), 1);
    // The time-out must not bring back the message the user closed.
    EXPECT_FALSE(screen.shown("MessageGPS"));
    EXPECT_EQ(ParametreScript::zoom, 5);
}

TEST(LocationTest, TheCentringButtonShowsTheMessageAtEveryPressWhileDisabled) {
    MainScreen screen;
    screen.location().setEnabledByUser(false);
    screen.start();
    for (int i = 0; i < 2; ++i) {
        screen.map().GeolocaliseMe();
        EXPECT_TRUE(screen.shown("MessageGPS"));
        screen.map().MessageBoxOK();
    }
}

TEST(LocationTest, AZoomAboveEighteenStaysWhenTheMapCentresOnTheFix) {
    MainScreen screen;
    // Set before the screen starts. Centring on the fix raises a lower zoom to 18 but must not
    // reduce this one.
    ParametreScript::zoom = 19;
    screen.start();
    EXPECT_GT(timeOfRequest(screen, "center=48.85826,2.295202&zoom=19&", 5.0), 0.0);
    EXPECT_EQ(ParametreScript::zoom, 19);
}

TEST(LocationTest, TheCentringButtonFollowsTheFixAgainAfterTheUserMovedTheSite) {
    MainScreen screen;
    screen.location().setInitialisingTime(0.0f);
    screen.startConnected();
    screen.runFor(3.0); // the fix is taken: zoom 18
    // Imitates a user who dragged the site and zoomed out; one press has to undo both.
    ParametreScript::isUserCorrection = true;
    ParametreScript::zoom = 12;
    screen.location().setFix(45.5, 6.25);
    screen.map().GeolocaliseMe();
    EXPECT_FALSE(ParametreScript::isUserCorrection);
    EXPECT_EQ(ParametreScript::zoom, 18);
    // No frame runs after the press, so the request must be made within GeolocaliseMe itself.
    EXPECT_NE(screen.mapRequests().back().find("center=45.5,6.25&zoom=18&"), std::string::npos);
    EXPECT_DOUBLE_EQ(ParametreScript::centerLocation->latitude, 45.5);
}

TEST(LocationTest, ANewFixIsPickedUpOnceTheMapShows) {
    MainScreen screen;
    // An hour of initialising keeps the service from running while the screen starts and receives
    // its map. The restart below, with no initialising time, then makes the fix appear at a known
    // moment.
    screen.location().setInitialisingTime(3600.0f);
    screen.startConnected();
    screen.location().setInitialisingTime(0.0f);
    screen.location().stop();
    screen.location().start();
    // Two frames are about 0.03 s, so the pick-up cannot depend on a wait of a second.
    screen.step(2);
    EXPECT_TRUE(ParametreScript::isGPSRunning);
    EXPECT_EQ(ParametreScript::zoom, 18);
    EXPECT_NE(screen.mapRequests().back().find("center=48.85826,2.295202&zoom=18&"),
              std::string::npos);
}

TEST(ConnectionCheckTest, ShowsTheMissingInternetPanelWhenNoMapCameInTwoSeconds) {
    MainScreen screen;
    // The first map request is left unanswered here; startConnected, used in the next test,
    // answers it.
    screen.start();
    screen.runFor(1.9);
    EXPECT_FALSE(screen.shown("InternetMsg"));
    screen.runFor(0.2);
    EXPECT_TRUE(screen.shown("InternetMsg"));
    // Cleared once the panel has been shown; it stays true when the map came in time.
    EXPECT_FALSE(ParametreScript::showInternetMsg);
}

TEST(ConnectionCheckTest, DoesNothingWhenTheFirstMapCameInTime) {
    MainScreen screen;
    screen.startConnected();
    screen.runFor(2.5);
    EXPECT_FALSE(screen.shown("InternetMsg"));
    EXPECT_TRUE(ParametreScript::showInternetMsg);
}

} // namespace
} // namespace dovrel
