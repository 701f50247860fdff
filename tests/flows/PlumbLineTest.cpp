#include "ToolsFlow.hpp"
#include "app/ApplicationTones.hpp"
#include "backends/sim/SimAudio.hpp"
#include "core/ToolToLoad.hpp"
#include "math/Quaternion.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/FilAPlombScript.hpp"
#include "tools/PlumbSides.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// The plumb-line panel opened on a screen of the given size, past its help.
class PlumbLine {
public:
    explicit PlumbLine(Vec2 screen = Runtime::referenceSize) : flow_("En", screen) {
        flow_.openTools(ToolToLoad::plumbLine, true);
        flow_.tap("HideFilHelp");
    }
    test::ToolsFlow& flow() { return flow_; }
    FilAPlombScript& script() { return *flow_.shown("FilCanvas").get<FilAPlombScript>(); }
    const std::string& readout() { return flow_.text("TiltText"); }
    // The target image's turn in the screen plane, degrees counter-clockwise, in (-180, 180].
    float imageTurn() {
        float z = toEuler(flow_.shown("TargetImage").rotation()).z;
        return z > 180.0f ? z - 360.0f : z;
    }
    void roll(float degrees) { flow_.phone().setPose(0.0f, 0.0f, degrees); }

private:
    test::ToolsFlow flow_;
};

// The image's limit is reduced by the screen's aspect, the readout's is not.
TEST(PlumbLineTest, LimitsFollowTheScreenShape) {
    const struct {
        const char* screen;
        Vec2 size;
        float coef;
        float imageLimit;
    } cases[] = {
        {"1920 x 1080", {1080.0f, 1920.0f}, 1.0f, 25.0f},
        {"2340 x 1080", {1080.0f, 2340.0f}, 1.21875f, 20.51f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        PlumbLine plumb(c.size);
        EXPECT_FLOAT_EQ(plumb.script().coef, c.coef);
        EXPECT_NEAR(plumb.script().m_MaxInclinaison, c.imageLimit, 0.005f);
        for (const float roll : {40.0f, -40.0f}) {
            plumb.roll(roll);
            plumb.flow().run(10.0);
            const float sign = roll > 0.0f ? 1.0f : -1.0f;
            // Tilted clockwise, the image turns counter-clockwise, up to the limit.
            EXPECT_NEAR(plumb.imageTurn(), sign * c.imageLimit, 0.01f) << roll;
            EXPECT_EQ(plumb.readout(), roll > 0.0f ? "11.85°" : "-11.85°");
        }
    }
}

// Within the limits the readout is the same on every screen: accelX x 117 / 2.11.
TEST(PlumbLineTest, SmallTiltReadsTheSameOnEveryScreen) {
    for (const Vec2 size : {Vec2{1080.0f, 1920.0f}, Vec2{1080.0f, 2340.0f}}) {
        PlumbLine plumb(size);
        plumb.roll(5.0f);
        plumb.flow().run(20.0);
        const float nx = std::sin(5.0f * 3.14159265f / 180.0f);
        EXPECT_NEAR(plumb.script().accelX, nx, 1e-5f);
        EXPECT_EQ(plumb.readout(), "4.83°");
        EXPECT_NEAR(plumb.imageTurn(), nx * 117.0f / plumb.script().coef, 0.01f);
    }
}

TEST(PlumbLineTest, SmoothingStepOfOneOrMoreJumpsToTheReading) {
    for (const float rate : {60.0f, 600.0f}) { // x 1/60 s: exactly 1, and well above
        PlumbLine plumb;
        plumb.script().smoothSpeed = rate;
        plumb.roll(5.0f);
        plumb.flow().runtime().step();
        EXPECT_FLOAT_EQ(plumb.script().accelX, std::sin(5.0f * 3.14159265f / 180.0f)) << rate;
    }
    PlumbLine slow; // the default rate moves a sixtieth of the way in a frame
    slow.roll(5.0f);
    slow.flow().runtime().step();
    EXPECT_NEAR(slow.script().accelX, std::sin(5.0f * 3.14159265f / 180.0f) / 60.0f, 1e-5f);
}

TEST(PlumbLineTest, ZeroReadingDecaysToZero) {
    PlumbLine plumb;
    plumb.roll(8.0f);
    plumb.flow().run(10.0);
    ASSERT_GT(plumb.script().accelX, 0.1f);
    plumb.flow().phone().accelerometer().setFreeFall(true);
    float last = plumb.script().accelX;
    for (int second = 0; second < 15; ++second) {
        plumb.flow().run(1.0);
        const float now = plumb.script().accelX;
        ASSERT_FALSE(std::isnan(now));
        EXPECT_LT(now, last) << "decays steadily";
        EXPECT_GE(now, 0.0f);
        last = now;
    }
    EXPECT_EQ(plumb.readout(), "0.00°");
}

TEST(PlumbLineTest, HelpHidesAndTheToolShows) {
    test::ToolsFlow flow;
    flow.openTools(ToolToLoad::plumbLine, false);
    EXPECT_TRUE(flow.isShown("FilInfo"));
    EXPECT_FALSE(flow.isShown("FilBody"));
    ASSERT_TRUE(flow.tap("HideFilHelp"));
    EXPECT_FALSE(flow.isShown("FilInfo"));
    EXPECT_TRUE(flow.isShown("FilBody"));
}

// The two sides' readings, frame by frame: a reading counts as vertical only when the smoothed
// and the instant readouts both are; the first side is read after a second vertical; the second
// only once the phone has been moved (the readout left vertical) and stands vertical again.
TEST(PlumbSidesTest, ReadsTheFirstSideThenTheSecondOnceMoved) {
    struct Frame {
        float smoothed;
        float instant;
        float seconds;
        bool cue;
        PlumbSides::Stage stage;
        bool vertical;
    };
    using S = PlumbSides::Stage;
    const struct {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"smoothing still at 0 while the phone leans",
         {{0.0f, 3.0f, 0.5f, false, S::FirstSide, false},
          {0.0f, 3.0f, 2.0f, false, S::FirstSide, false}}},
        {"vertical, then held: the first side, the second asked for",
         {{0.15f, 0.1f, 0.5f, true, S::FirstSide, true},
          {0.1f, 0.1f, 0.6f, false, S::SecondSide, true},
          {0.1f, 0.1f, 30.0f, false, S::SecondSide, true}}},
        {"moved to the second face, then vertical there",
         {{0.0f, 0.0f, 1.0f, true, S::SecondSide, true},
          {0.1f, 1.5f, 0.1f, false, S::SecondSide, false},
          {0.1f, 0.1f, 0.5f, true, S::SecondSide, true},
          {0.1f, 0.1f, 0.5f, true, S::Done, true}}},
        {"between 0.2 and 0.3: vertical only once vertical",
         {{0.25f, 0.25f, 0.1f, false, S::FirstSide, false},
          {0.1f, 0.1f, 0.1f, true, S::FirstSide, true},
          {0.25f, 0.25f, 0.1f, false, S::FirstSide, true},
          {0.35f, 0.35f, 0.1f, false, S::FirstSide, false}}},
        {"a break restarts the second's hold",
         {{0.1f, 0.1f, 0.9f, true, S::FirstSide, true},
          {0.5f, 0.5f, 0.1f, false, S::FirstSide, false},
          {0.1f, 0.1f, 0.9f, true, S::FirstSide, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlumbSides sides;
        int frame = 0;
        for (const Frame& f : c.frames) {
            SCOPED_TRACE(frame++);
            EXPECT_EQ(sides.update(f.smoothed, f.instant, f.seconds), f.cue);
            EXPECT_EQ(sides.stage(), f.stage);
            EXPECT_EQ(sides.isVertical(), f.vertical);
        }
    }
}

// On the panel: "Vertical", the readout in green and one short beep at 0.2° or less; then the
// face at 90°, and both faces' readings once it stands vertical too.
TEST(PlumbLineTest, VerticalGivesItsCueThenAsksForTheSideAt90Degrees) {
    PlumbLine plumb;
    test::ToolsFlow& flow = plumb.flow();
    const SimAudio& audio = flow.phone().audio();
    plumb.roll(3.0f);
    flow.run(3.0);
    const Color leaning = flow.shown("TiltText").get<Label>()->color;
    EXPECT_EQ(flow.text("PlumbStatus"), "");
    EXPECT_EQ(flow.text("PlumbSides"), "Side 1: –   Side 2: –");
    const int beeps = audio.playCount(ApplicationTones::beep);
    plumb.roll(0.0f);
    flow.run(2.7); // 2.76° smoothed down to 0.2°
    EXPECT_EQ(flow.text("PlumbStatus"), "Vertical");
    EXPECT_NE(flow.shown("TiltText").get<Label>()->color, leaning);
    EXPECT_EQ(audio.playCount(ApplicationTones::beep), beeps + 1);
    flow.run(1.2);
    EXPECT_EQ(flow.text("PlumbStatus"), "Now check the side at 90°");
    EXPECT_EQ(flow.text("PlumbSides").substr(0, 10), "Side 1: 0.");
    flow.run(10.0);
    EXPECT_EQ(flow.text("PlumbStatus"), "Now check the side at 90°") << "not moved yet";

    plumb.roll(2.0f);
    flow.run(2.0);
    EXPECT_EQ(flow.shown("TiltText").get<Label>()->color, leaning);
    plumb.roll(0.0f);
    flow.run(5.0);
    EXPECT_EQ(flow.text("PlumbStatus"), "Vertical on both sides");
    const std::string sides = flow.text("PlumbSides");
    EXPECT_EQ(sides.find("–"), std::string::npos) << sides;
    EXPECT_EQ(audio.playCount(ApplicationTones::beep), beeps + 3) << "vertical twice, then done";
}

} // namespace
} // namespace dovrel
