/*
 * Drives the dish tilt step of the tools screen through taps, stored preferences and a simulated
 * phone pose, then checks its texts, its gauge and its sounds. One relation runs through the
 * tests: the face tilt to reach is the satellite's elevation minus the dish offset. The offset
 * lives in the preferences, so a test can set it before the step opens or read it back after a
 * tap. The gauge tests open the step, tap to measure, pose the phone and let time pass before they
 * look at the result.
 */
#include "ToolsFlow.hpp"
#include "app/ApplicationTones.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/DishTiltScript.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace dovrel {
namespace {

// The elevation step for a satellite at 19.2 E from the default site (elevation 31.61°).
class DishTilt {
public:
    // The satellite is chosen here, before any test opens the step, because the numbers shown
    // depend on it.
    DishTilt() {
        flow_.choose("Eutelsat 16A", 19.2f, "E");
        flow_.phone().setPose(158.0f, 0.0f, 0.0f);
    }
    void open() { flow_.openTools(ToolToLoad::elevation, true); }
    test::ToolsFlow& flow() { return flow_; }
    // Looked up at each call instead of being kept, since a test may open the step more than once.
    // The result is dereferenced unchecked, so call open() first.
    DishTiltScript& script() { return *flow_.shown("DishTilt").get<DishTiltScript>(); }
    // The phone on the back of the dish: its back looks tilt degrees above the horizon.
    void lay(float tilt) { flow_.phone().setPose(158.0f, tilt, 0.0f); }

private:
    test::ToolsFlow flow_;
};

TEST(DishTiltTest, StepShowsTheBracketNumberAndTheFaceTilt) {
    DishTilt step;
    step.open();
    EXPECT_EQ(step.flow().text("OffsetText"), "Dish offset: 0°");
    EXPECT_EQ(step.flow().text("BracketText"), "Bracket scale: set it to the elevation, 31.61°");
    EXPECT_EQ(step.flow().text("FaceTiltText"), "Dish face tilt: 31.61° (elevation minus offset)");
    // Each tap adds one degree: 24 taps take the face tilt from 31.61 to 31.61 - 24 = 7.61, while
    // the bracket number stays at the elevation.
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(step.flow().tap("OffsetPlus"));
    }
    EXPECT_EQ(step.flow().text("OffsetText"), "Dish offset: 24°");
    EXPECT_EQ(step.flow().text("BracketText"), "Bracket scale: set it to the elevation, 31.61°");
    EXPECT_EQ(step.flow().text("FaceTiltText"), "Dish face tilt: 7.61° (elevation minus offset)");
    EXPECT_FLOAT_EQ(step.flow().preferences().getFloat(PreferenceKeys::dishOffset), 24.0f);

    // The offset is kept: the next visit starts from it.
    step.open();
    EXPECT_EQ(step.flow().text("OffsetText"), "Dish offset: 24°");
    ASSERT_TRUE(step.flow().tap("OffsetMinus"));
    EXPECT_EQ(step.flow().text("OffsetText"), "Dish offset: 23°");
}

TEST(DishTiltTest, OffsetStaysWithinItsRange) {
    // Stored values outside 0 to 45 are brought to the nearer end, so -5 shows 0 and 80 shows 45.
    // A value inside keeps its fraction: 22.5 is not rounded to a whole step.
    const struct {
        float stored;
        const char* shown;
    } cases[] = {
        {-5.0f, "Dish offset: 0°"}, {80.0f, "Dish offset: 45°"}, {22.5f, "Dish offset: 22.5°"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        DishTilt step;
        step.flow().preferences().setFloat(PreferenceKeys::dishOffset, c.stored);
        step.open();
        EXPECT_EQ(step.flow().text("OffsetText"), c.shown);
    }
    // A new step with nothing stored starts at 0. The minus button still takes the tap there, but
    // the offset does not go below 0.
    DishTilt step;
    step.open();
    ASSERT_TRUE(step.flow().tap("OffsetMinus"));
    EXPECT_EQ(step.flow().text("OffsetText"), "Dish offset: 0°");
}

TEST(DishTiltTest, NoSatelliteNoNumbersAndNoGauge) {
    // A bare flow, because the DishTilt helper would choose a satellite in its constructor.
    test::ToolsFlow flow;
    flow.openTools(ToolToLoad::elevation, true);
    EXPECT_FALSE(flow.isShown("BracketText"));
    EXPECT_FALSE(flow.isShown("FaceTiltText"));
    EXPECT_FALSE(flow.tap("MeasureTiltPressed"));
}

// The phone laid at the face tilt: the needle closes in, says "Aligned" and the tone sounds;
// off it, the step says which way to go and beeps.
TEST(DishTiltTest, NeedleReachesAlignedAndTheToneSoundsAtTheTargetTilt) {
    // With offset 24 the target is 7.61: a tilt of 8.5 is 0.89 off and still counts as aligned, 0
    // is too low and 20 too high. With offset 0 the target is the elevation itself, 31.61.
    const struct {
        float offset;
        float tilt; // the phone's
        const char* status;
        const char* sound;
    } cases[] = {
        {24.0f, 7.61f, "Aligned", "tone"},        {24.0f, 8.5f, "Aligned", "tone"},
        {0.0f, 31.61f, "Aligned", "tone"},        {24.0f, 0.0f, "Raise the dish", "beep"},
        {24.0f, 20.0f, "Lower the dish", "beep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " tilt " << c.tilt);
        DishTilt step;
        step.flow().preferences().setFloat(PreferenceKeys::dishOffset, c.offset);
        // The phone lies flat while the gauge opens and is tilted afterwards, so the reading has
        // to follow the movement.
        step.lay(0.0f);
        step.open();
        ASSERT_TRUE(step.flow().tap("MeasureTiltPressed"));
        step.lay(c.tilt);
        ScenarioRunner runner(step.flow().session(), step.flow().device(), "shots", nullptr);
        std::ostringstream out;
        // The scenario waits four seconds before it checks the status text and the sound, which
        // gives the needle time to settle. A result of 0 means that every expectation held.
        const std::string script =
            std::string("wait 4\nexpect-text ") + c.status + "\nexpect-sound " + c.sound + "\n";
        EXPECT_EQ(runner.run(script, out), 0) << out.str();
        EXPECT_NEAR(step.script().tilt, c.tilt, 0.05f);
        EXPECT_TRUE(step.flow().isShown("TiltNeedle"));
    }
}

TEST(DishTiltTest, DoneClosesTheGaugeAndSilencesIt) {
    DishTilt step;
    step.open();
    // No offset is stored, so the target is the full elevation and the tone should be sounding.
    step.lay(31.61f);
    ASSERT_TRUE(step.flow().tap("MeasureTiltPressed"));
    step.flow().run(3.0);
    SimAudio& audio = step.flow().phone().audio();
    const double now = step.flow().phone().clock().now();
    // A window that starts and ends at `now` asks whether the tone is sounding at this very
    // instant. Without this check, the silence expected below could pass on a gauge that never
    // sounded.
    ASSERT_TRUE(audio.soundedDuring(ApplicationTones::continuous, now, now));
    ASSERT_TRUE(step.flow().tap("TiltDonePressed"));
    step.flow().run(3.0);
    EXPECT_FALSE(step.flow().isShown("TiltPanel"));
    const double later = step.flow().phone().clock().now();
    // The window opens 0.1 s after the time taken before the tap, leaving room for the sound to
    // stop. The beep is checked as well, so swapping one sound for the other does not pass as
    // silence.
    EXPECT_FALSE(audio.soundedDuring(ApplicationTones::continuous, now + 0.1, later));
    EXPECT_FALSE(audio.soundedDuring(ApplicationTones::beep, now + 0.1, later));
}

// The common offsets are a tap away, and a finger held on + or - keeps stepping.
TEST(DishTiltTest, PresetsAndPressAndHoldSetTheOffset) {
    DishTilt step;
    step.open();
    for (const float preset : DishTiltScript::offsetPresets) {
        SCOPED_TRACE(preset);
        // Button names carry whole degrees, hence the cast: 24.0 gives "OffsetPreset24".
        ASSERT_TRUE(step.flow().tap("OffsetPreset" + std::to_string(static_cast<int>(preset))));
        EXPECT_FLOAT_EQ(step.script().offset, preset);
        EXPECT_FLOAT_EQ(step.flow().preferences().getFloat(PreferenceKeys::dishOffset), preset);
    }
    ASSERT_TRUE(step.flow().tap("OffsetPreset24"));
    EXPECT_EQ(step.flow().text("FaceTiltText"), "Dish face tilt: 7.61° (elevation minus offset)");

    // Held 1.5 s on +: the tap's own step, then one every 0.08 s after the first half second.
    ScenarioRunner runner(step.flow().session(), step.flow().device(), "shots", nullptr);
    const ScreenRect plus = step.flow().runtime().screenRect(step.flow().shown("OffsetPlus"));
    const Vec2 screen = step.flow().runtime().screenSize();
    std::ostringstream script;
    // The hold command gets the button's centre as fractions of the screen, with y flipped because
    // its vertical axis runs opposite to that of screenRect.
    script << "hold " << (plus.x + plus.width / 2) / screen.x << " "
           << 1.0f - (plus.y + plus.height / 2) / screen.y << " 1.5\n";
    std::ostringstream out;
    ASSERT_EQ(runner.run(script.str(), out), 0) << out.str();
    // After the first 0.5 s, 1.0 s remains: 1.0 / 0.08 = 12.5, so 12 repeats plus the tap's own
    // step make 13, or 37 degrees. The bounds of 35 and 38 allow for frame timing.
    EXPECT_GE(step.script().offset, 24.0f + 11.0f);
    EXPECT_LE(step.script().offset, 24.0f + 14.0f);
}

// "Raise" and "Lower" are not drawn in the aligned green.
TEST(DishTiltTest, OnlyAlignedIsGreen) {
    Color colours[2];
    int i = 0;
    // With no offset stored, 31.61 is the aligned tilt and 0 asks for the dish to be raised.
    for (const float tilt : {31.61f, 0.0f}) {
        DishTilt step;
        step.lay(0.0f);
        step.open();
        ASSERT_TRUE(step.flow().tap("MeasureTiltPressed"));
        step.lay(tilt);
        step.flow().run(4.0);
        // The colour is copied out because the step it belongs to is destroyed at the end of each
        // pass.
        colours[i++] = step.flow().shown("TiltStatus").get<Label>()->color;
    }
    EXPECT_NE(colours[0], colours[1]);
}

} // namespace
} // namespace dovrel
