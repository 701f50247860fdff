#include "ToolsFlow.hpp"
#include "app/ApplicationTones.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "math/Quaternion.hpp"
#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"
#include "tools/CompassScript.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace dovrel {
namespace {

// Used as the tolerance for sound times: a waiting pass can resume only on a frame, so a measured
// spacing may miss the exact value by up to one frame.
constexpr double frame = 1.0 / 60.0;
constexpr double settle = 8.0; // seconds for the dial to reach the heading

// Start times of every play of a sound, clock seconds, oldest first.
std::vector<double> starts(const SimAudio& audio, std::string_view path) {
    // Several records can carry the same path, each with its own plays. Without the sort, the
    // spacing checks and front() would not see them in time order.
    std::vector<double> out;
    for (const auto& record : audio.records()) {
        if (record->path == path) {
            for (const auto& play : record->plays) {
                out.push_back(play.from);
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The compass guide for a satellite at 19.2 E from the default site (azimuth 158.02).
class CompassGuide {
public:
    explicit CompassGuide(bool withSatellite = true) {
        if (withSatellite) {
            flow_.choose("Eutelsat 16A", 19.2f, "E");
        }
        // A heading other than 0, because the panel takes a heading of exactly 0.0 for a missing
        // compass.
        flow_.phone().setPose(100.0f, 0.0f, 0.0f);
    }
    // Opens the panel with the phone pointing error degrees west of the azimuth.
    void open(float error, bool installation = false) {
        // The panel must be open before aim() runs, since aim() reads the azimuth from the script
        // on that panel.
        flow_.openTools(ToolToLoad::compass, installation);
        aim(error);
    }
    // With the azimuth at 158.02, an error of 10 points the phone at 148.02 and an error of -90 at
    // 248.02.
    void aim(float error) { flow_.phone().setPose(script().azimut - error, 0.0f, 0.0f); }
    test::ToolsFlow& flow() { return flow_; }
    // Looked up on each call, because every openTools loads the screen afresh and a kept pointer
    // would belong to the old one.
    CompassScript& script() { return *flow_.shown("CompassCanvas").get<CompassScript>(); }
    SimAudio& audio() { return flow_.phone().audio(); }
    double now() { return flow_.phone().clock().now(); }
    std::vector<double> beepsSince(double from) {
        std::vector<double> all = starts(audio(), ApplicationTones::beep);
        std::erase_if(all, [from](double t) { return t < from; });
        return all;
    }
    // Passing the same time twice asks whether the tone is sounding at that instant.
    bool toneSounded(double from, double to) {
        return audio().soundedDuring(ApplicationTones::continuous, from, to);
    }
    // The dial's turn, degrees in (-180, 180].
    float dial() {
        // Brings Euler angles above 180 into the signed range: 320 becomes -40.
        const float z = toEuler(flow_.shown("CompassTarget").localRotation).z;
        return z > 180.0f ? z - 360.0f : z;
    }

private:
    test::ToolsFlow flow_;
};

// The spacing of the passes is |sin(error / 2)| + 0.26 s, within one frame.
TEST(CompassGuideTest, BeepsAndToneFollowTheError) {
    // An error of 1° gives sin(0.5°) = 0.0087, below the 0.01 limit, so the tone sounds. At 2° the
    // term is 0.0175 and the spacing 0.2775 s; at 90° it is 0.7071 and 0.9671 s; at 180° it is 1
    // and 1.26 s. The negative errors show that the side does not matter.
    const struct {
        float error;
        bool tone;
        double spacing; // seconds between beeps
    } cases[] = {
        {0.0f, true, 0.0},     {1.0f, true, 0.0},       {-1.0f, true, 0.0},
        {2.0f, false, 0.2775}, {10.0f, false, 0.3472},  {90.0f, false, 0.9671},
        {180.0f, false, 1.26}, {-90.0f, false, 0.9671},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // A new guide for each case, so that no earlier plays or dial position carry over.
        CompassGuide guide;
        guide.open(c.error);
        guide.flow().run(settle);
        // Measured only after settling; beeps made while the dial was still turning have other
        // spacings.
        const double from = guide.now();
        guide.flow().run(6.0);
        const std::vector<double> beeps = guide.beepsSince(from);
        if (c.tone) {
            EXPECT_TRUE(beeps.empty());
            EXPECT_TRUE(guide.toneSounded(guide.now(), guide.now()));
            continue;
        }
        EXPECT_FALSE(guide.toneSounded(from, guide.now()));
        // Six seconds hold at least four beeps even at the longest spacing of 1.26 s, so the loop
        // below has intervals to compare.
        ASSERT_GE(beeps.size(), 4u);
        for (std::size_t i = 1; i < beeps.size(); ++i) {
            EXPECT_NEAR(beeps[i] - beeps[i - 1], c.spacing, frame + 1e-6) << "beep " << i;
        }
    }
}

// Moving out of the 1.15-degree band: the pass that finds it stops the tone and beeps.
TEST(CompassGuideTest, LeavingTheTargetStopsTheToneAndBeepsInTheSamePass) {
    CompassGuide guide;
    guide.open(0.0f);
    guide.flow().run(settle);
    ASSERT_TRUE(guide.toneSounded(guide.now(), guide.now()));
    const double left = guide.now();
    // The measured error grows as the dial follows, so the band is left some time after this line;
    // 4° lies well outside it.
    guide.aim(4.0f);
    guide.flow().run(3.0);
    const std::vector<double> beeps = guide.beepsSince(left);
    ASSERT_FALSE(beeps.empty());
    // The lambda returns a copy of the plays, and the const reference keeps that copy alive to the
    // end of the test.
    const auto& plays = [&] {
        for (const auto& record : guide.audio().records()) {
            if (record->path == ApplicationTones::continuous && !record->plays.empty()) {
                return record->plays;
            }
        }
        return std::vector<SimSoundRecord::Span>{};
    }();
    ASSERT_FALSE(plays.empty());
    // Exact equality holds because run() stops the tone and plays the beep in one pass with no
    // wait between them, so both carry the same clock time.
    EXPECT_EQ(plays.back().to, beeps.front()) << "the tone ends where the first beep starts";
}

// The switch is a static member of CompassScript, which is why it outlives the panel and still
// applies after the screen has been loaded again.
TEST(CompassGuideTest, SoundOffStopsTheToneAtOnceAndStaysOffOnTheNextVisit) {
    CompassGuide guide;
    guide.open(0.0f);
    guide.flow().run(settle);
    ASSERT_TRUE(guide.toneSounded(guide.now(), guide.now()));
    ASSERT_TRUE(guide.flow().tap("SoundPressed"));
    const double off = guide.now();
    EXPECT_FALSE(CompassScript::m_SoundOn);
    EXPECT_FALSE(guide.toneSounded(off, off + 1.0)) << "stopped in the frame of the tap";
    // At 30° off target beeps would be due about every 0.52 s, so four silent seconds can only
    // come from the switch.
    guide.aim(30.0f);
    guide.flow().run(4.0);
    EXPECT_TRUE(guide.beepsSince(off).empty());

    // The next visit keeps the sound off and shows the off picture.
    guide.open(30.0f);
    // Taken after opening; the check from here on covers the new visit alone.
    const double visit = guide.now();
    guide.flow().run(4.0);
    EXPECT_TRUE(guide.beepsSince(visit).empty());
    EXPECT_FALSE(guide.toneSounded(visit, guide.now()));
    const PicturePtr off_picture =
        guide.flow().device().services().resources.picture("images/sound_off");
    EXPECT_EQ(guide.flow().shown("SoundButton").get<Image>()->picture, off_picture);

    // On again: the beeps start at once, with the on picture.
    ASSERT_TRUE(guide.flow().tap("SoundPressed"));
    // Looks back two frames to take in the tap itself. Exactly one beep means that a pass ran at
    // once and that no second one doubled it.
    EXPECT_EQ(guide.beepsSince(guide.now() - frame * 2).size(), 1u);
    EXPECT_EQ(guide.flow().shown("SoundButton").get<Image>()->picture,
              guide.flow().device().services().resources.picture("images/sound_on"));
}

// Off and on again within one spacing leaves one beep task: the beeps keep their spacing.
TEST(CompassGuideTest, SoundOffAndOnWithinOneSpacingKeepsOneBeepTask) {
    CompassGuide guide;
    // The largest error gives the longest wait, 1.26 s, so both taps, 0.1 s apart, fall easily
    // within one spacing.
    guide.open(180.0f);
    guide.flow().run(settle);
    ASSERT_TRUE(guide.flow().tap("SoundPressed"));
    guide.flow().run(0.1);
    ASSERT_TRUE(guide.flow().tap("SoundPressed"));
    const double on = guide.now() - frame * 2;
    guide.flow().run(8.0);
    const std::vector<double> beeps = guide.beepsSince(on);
    // Eight seconds at 1.26 s give about six beeps. A second task running beside the first would
    // put extra beeps between them and break the spacing below.
    ASSERT_GE(beeps.size(), 5u);
    for (std::size_t i = 1; i < beeps.size(); ++i) {
        EXPECT_NEAR(beeps[i] - beeps[i - 1], 1.26, frame + 1e-6) << "beep " << i;
    }
}

// The first pass runs at activation, before a frame has measured the error: it must not sound
// the on-target tone when the phone points elsewhere.
TEST(CompassGuideTest, OpeningOffTargetStartsWithABeepNotTheTone) {
    CompassGuide guide;
    // Taken before opening, so that the pass made at activation is part of the checked span.
    const double before = guide.now();
    guide.open(90.0f);
    guide.flow().run(2.0);
    EXPECT_FALSE(guide.toneSounded(before, guide.now()));
    EXPECT_FALSE(guide.beepsSince(before).empty());
}

TEST(CompassGuideTest, NoCompassMessageOneSecondAfterOpening) {
    const struct {
        const char* name;
        float yaw;
        SimCompass::Mode mode;
        bool message;
    } cases[] = {
        {"a heading", 100.0f, SimCompass::Mode::On, false},
        {"a heading of exactly 0.0", 0.0f, SimCompass::Mode::On, true},
        {"no compass", 100.0f, SimCompass::Mode::Off, true},
        {"a silent compass", 100.0f, SimCompass::Mode::Silent, true},
    };
    // No satellite is chosen in these cases: the message depends on the compass alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ToolsFlow flow;
        flow.phone().setPose(c.yaw, 0.0f, 0.0f);
        flow.phone().compass().setMode(c.mode);
        flow.openTools(ToolToLoad::compass, false);
        // The two runs end at 0.9 s and 1.0 s plus a margin, on either side of the one-second
        // check, so a message shown too early fails as well as one shown too late.
        flow.run(0.9);
        EXPECT_FALSE(flow.isShown("CompassMessage"));
        flow.run(0.2);
        EXPECT_EQ(flow.isShown("CompassMessage"), c.message);
        // Confirming closes the message but leaves the compass panel open.
        if (c.message) {
            ASSERT_TRUE(flow.tap("MessageCompassOkPressed"));
            EXPECT_FALSE(flow.isShown("CompassMessage"));
            EXPECT_TRUE(flow.isShown("CompassCanvas"));
        }
    }
}

// Without a compass the orientation screen's message offers the way round: the magnetic
// azimuth for a hand compass, and the map's line, a tap away.
TEST(CompassGuideTest, WithoutACompassTheOrientationOffersAHandCompassAndTheMap) {
    test::ToolsFlow flow;
    flow.choose("Astra 1KR", 19.2f, "E");
    flow.phone().setPose(100.0f, 0.0f, 0.0f);
    flow.phone().compass().setMode(SimCompass::Mode::Off);
    flow.openOrientation(true);
    flow.run(1.2);
    ASSERT_TRUE(flow.isShown("MessageCompass"));
    const std::string hand = flow.text("HandCompassText");
    EXPECT_NE(hand.find("hand compass"), std::string::npos) << hand;
    EXPECT_NE(hand.find("Magnetic: 155.9°"), std::string::npos) << hand;
    EXPECT_EQ(flow.text("MapLineText"), "Show the line on the map");
    ASSERT_TRUE(flow.tap("ShowMapLine"));
    EXPECT_EQ(flow.screenAfterFade(), Screens::main.index);
}

// The rose's letters are the language's (O for the west in French and Spanish, L for the east
// in Portuguese) and turn with the rose.
TEST(CompassGuideTest, TheRoseWritesTheLanguagesLetters) {
    const struct {
        const char* language;
        const char* letters[4];
    } cases[] = {{"En", {"N", "E", "S", "W"}},
                 {"Fr", {"N", "E", "S", "O"}},
                 {"Po", {"N", "L", "S", "O"}},
                 {"Es", {"N", "E", "S", "O"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        test::ToolsFlow flow(c.language);
        flow.choose("Astra 1KR", 19.2f, "E");
        flow.openTools(ToolToLoad::compass, false);
        const char* names[] = {"RoseNorth", "RoseEast", "RoseSouth", "RoseWest"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(flow.text(names[i]), c.letters[i]) << names[i];
        }
        // Each letter is the rose turned by its own quarter.
        const float body = toEuler(flow.shown("CompassBody").rotation()).z;
        const float east = toEuler(flow.shown("RoseEast").rotation()).z;
        EXPECT_NEAR(std::remainder(east - body + 90.0f, 360.0f), 0.0f, 0.01f);
    }
}

// The compass guide's own message offers the same.
TEST(CompassGuideTest, WithoutACompassTheGuideOffersAHandCompassAndTheMap) {
    test::ToolsFlow flow;
    flow.choose("Astra 1KR", 19.2f, "E");
    flow.phone().setPose(100.0f, 0.0f, 0.0f);
    flow.phone().compass().setMode(SimCompass::Mode::Off);
    flow.openTools(ToolToLoad::compass, false);
    flow.run(1.2);
    ASSERT_TRUE(flow.isShown("CompassMessage"));
    EXPECT_NE(flow.text("CompassHandText").find("Magnetic: 155.9°"), std::string::npos);
    EXPECT_EQ(flow.text("CompassMapLineText"), "Show the line on the map");
    ASSERT_TRUE(flow.tap("ShowMapLine"));
    EXPECT_EQ(flow.screenAfterFade(), Screens::main.index);
}

TEST(CompassGuideTest, WithoutASatelliteTheDialStillFollowsTheHeading) {
    CompassGuide guide(false);
    const double before = guide.now();
    guide.flow().openTools(ToolToLoad::compass, false);
    // Turned only after opening, so the dial has to follow a change. It turns against the heading:
    // 40 gives -40.
    guide.flow().phone().setPose(40.0f, 0.0f, 0.0f);
    guide.flow().run(settle);
    EXPECT_EQ(guide.flow().text("AzimuthText"), "—");
    EXPECT_FALSE(guide.flow().isShown("SatImage"));
    EXPECT_FALSE(guide.flow().isShown("SoundButton"));
    EXPECT_NEAR(guide.dial(), -40.0f, 0.01f);
    // With no azimuth there is no error to sound, so neither beep nor tone may occur at any point
    // since before the opening.
    EXPECT_TRUE(guide.beepsSince(before).empty());
    EXPECT_FALSE(guide.toneSounded(before, guide.now()));
}

TEST(CompassGuideTest, DialUsesTheTrueHeadingWhileTheLocationRuns) {
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "disabled");
        CompassGuide guide;
        // With a declination of 12, true and magnetic headings differ, so the dial's angle tells
        // which one was used: 80 true, 80 - 12 = 68 magnetic.
        guide.flow().phone().setDeclination(12.0f);
        guide.flow().phone().location().setEnabledByUser(running);
        guide.flow().openTools(ToolToLoad::compass, false);
        guide.flow().phone().setPose(80.0f, 0.0f, 0.0f); // true heading 80, magnetic 68
        guide.flow().run(settle);
        // Confirms that the location service really is in the state the case assumes before the
        // dial is judged.
        EXPECT_EQ(guide.flow().phone().location().status() == LocationStatus::Running, running);
        EXPECT_NEAR(guide.dial(), running ? -80.0f : -68.0f, 0.01f);
    }
}

// The dial lies under the marker: its world turn is the azimuth minus the heading, upright when
// the phone points at the satellite.
TEST(CompassGuideTest, DialStandsUprightWhenThePhonePointsAtTheSatellite) {
    CompassGuide guide;
    guide.open(0.0f);
    guide.flow().run(settle);
    // World rotation, not the local one that dial() reads: the body is turned by the azimuth and
    // the dial inside it by minus the heading, so on target the two cancel.
    const float world = toEuler(guide.flow().shown("CompassTarget").rotation()).z;
    // Folds a turn just under 360 back to just under 0: 359.995 becomes -0.005 and passes the
    // tolerance.
    EXPECT_NEAR(std::fmod(world + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
    EXPECT_NEAR(toEuler(guide.flow().shown("CompassBody").rotation()).z, guide.script().azimut,
                0.01f);
}

// Leaving the guide while the tone sounds: it falls silent with the screen.
TEST(CompassGuideTest, ToneStopsWhenTheScreenIsLeft) {
    CompassGuide guide;
    guide.open(0.0f);
    guide.flow().run(settle);
    ASSERT_TRUE(guide.toneSounded(guide.now(), guide.now()));
    guide.flow().backKey();
    ASSERT_EQ(guide.flow().screenAfterFade(), 3);
    guide.flow().runtime().step();
    // The span begins after the step, so the tone heard before leaving does not count.
    EXPECT_FALSE(guide.toneSounded(guide.now(), guide.now() + 10.0));
    EXPECT_TRUE(guide.flow().isShown("MainCanvas"));
}

// A journey can hear the guide: expect-sound names what the last second played.
TEST(CompassGuideTest, ScenarioHearsTheGuide) {
    const struct {
        const char* script;
        int status;
        const char* seen; // in the output
    } cases[] = {
        {"wait 8\nexpect-sound tone\n", 0, "2 passed, 0 failed"},
        {"pose 138 0 0\nwait 8\nexpect-sound beep\n", 0, "3 passed, 0 failed"},
        {"wait 8\nexpect-sound beep\n", 1, "heard in the last second: tone"},
        {"wait 8\ntap-button SoundPressed\nwait 0.5\nexpect-sound none\n", 1,
         "heard in the last second: tone"},
        {"wait 8\ntap-button SoundPressed\nwait 1.1\nexpect-sound none\n", 0, "4 passed, 0 failed"},
        {"expect-sound loud\n", 1, "needs beep, tone or none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        CompassGuide guide;
        guide.open(0.0f);
        ScenarioRunner runner(guide.flow().session(), guide.flow().device(), "shots", nullptr);
        std::ostringstream out;
        EXPECT_EQ(runner.run(c.script, out), c.status) << out.str();
        EXPECT_NE(out.str().find(c.seen), std::string::npos) << out.str();
    }
}

// Metal nearby: the warning stands in place of the dial and the sound falls silent; with the
// metal gone, both come back once the compass has been good for a second.
TEST(CompassGuideTest, DisturbedCompassShowsTheWarningAndSilencesTheSound) {
    const struct {
        float error;
        const char* sound; // what the guide plays when the compass is good
    } cases[] = {{10.0f, "beep"}, {0.0f, "tone"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        CompassGuide guide;
        guide.open(c.error);
        ScenarioRunner runner(guide.flow().session(), guide.flow().device(), "shots", nullptr);
        std::ostringstream out;
        const std::string disturb = std::string("wait 8\nexpect-sound ") + c.sound +
                                    "\nexpect-no-text Compass disturbed\n"
                                    "compass disturbed\nwait 0.1\n"
                                    "expect-text Compass disturbed: move away from metal, or "
                                    "calibrate\nwait 1\nexpect-sound none\ncompass on\n";
        ASSERT_EQ(runner.run(disturb, out), 0) << out.str();
        EXPECT_TRUE(guide.flow().isShown("CalibrateEight")) << "how to calibrate, shown";
        EXPECT_FALSE(guide.flow().isShown("CompassTarget"));
        EXPECT_FALSE(guide.flow().isShown("SatImage"));
        const double metalGone = guide.now();
        const std::string recover = std::string("wait 0.95\nexpect-text Compass disturbed\n"
                                                "expect-sound none\nwait 0.1\n"
                                                "expect-no-text Compass disturbed\nwait 1\n"
                                                "expect-sound ") +
                                    c.sound + "\n";
        ASSERT_EQ(runner.run(recover, out), 0) << out.str();
        EXPECT_TRUE(guide.flow().isShown("CompassTarget"));
        EXPECT_TRUE(guide.flow().isShown("SatImage"));
        const std::vector<double> beeps = guide.beepsSince(metalGone);
        if (c.error != 0.0f) {
            ASSERT_FALSE(beeps.empty());
            EXPECT_NEAR(beeps.front(), metalGone + 1.0, 2 * frame) << "a second after";
        } else {
            EXPECT_TRUE(beeps.empty());
            EXPECT_FALSE(guide.toneSounded(metalGone, metalGone + 0.95));
            EXPECT_TRUE(guide.toneSounded(metalGone + 1.0 + 2 * frame, guide.now()));
        }
    }
}

} // namespace
} // namespace dovrel
