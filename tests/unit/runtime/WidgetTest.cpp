/*
 * Checks camera rays, plane raycasts, image fades and clip playback by running them inside a real
 * runtime on the simulated phone. Each test passes layout text to boot, which writes it as layout
 * 0, loads it and runs one frame, so anything timed has already advanced by a frame when boot
 * returns. The tests then fetch components by object name, step frames or run for a time, and
 * compare against values worked out by hand. Time moves just when the runtime is stepped, which is
 * why frame counts can stand for exact durations.
 */
#include "../math/MathMatchers.hpp"
#include "RuntimeFixture.hpp"
#include "math/Quaternion.hpp"
#include "runtime/AnimationPlayer.hpp"
#include "runtime/Image.hpp"
#include "runtime/PlaneCollider.hpp"
#include "runtime/ViewCamera.hpp"

#include <optional>

namespace dovrel::test {
namespace {

// One ray and what it should meet. An empty hit means the ray must miss, and distance is then not
// looked at. The name also becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct RayCase {
    const char* name;
    const char* layout; // a "Camera" object and plane colliders
    Vec2 point;         // screen pixels of the 1080 x 1920 screen, from the bottom left
    std::optional<Vec3> hit;
    float distance;
};

// GoogleTest prints a failing parameter through this; without it the report would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RayCase& c) {
    return os << c.name;
}

class WidgetTest : public RuntimeFixture {};

class CameraRayTest : public RuntimeFixture, public testing::WithParamInterface<RayCase> {};

TEST_P(CameraRayTest, RayThroughAScreenPointHitsThePlaneWhereExpected) {
    const RayCase& c = GetParam();
    Runtime& rt = boot(c.layout);
    const Ray ray = component<ViewCamera>("Camera").screenPointToRay(c.point, rt.screenSize());
    // The expected distances are world lengths along the ray, which holds only for a direction of
    // length one.
    EXPECT_NEAR(length(ray.direction), 1.0f, 1e-6f);
    auto hit = rt.raycast(ray);
    // Stops here when one side has a hit and the other has none, so hit can be dereferenced below
    // whenever c.hit is set.
    ASSERT_EQ(hit.has_value(), c.hit.has_value());
    if (c.hit) {
        EXPECT_TRUE(near(hit->second.point, *c.hit, 1e-4f));
        EXPECT_NEAR(hit->second.distance, c.distance, 1e-4f);
    }
}

// An orthographic camera's world unit keeps its size against the layouts at every screen size:
// 192 reference pixels for a size of 5 (the map's plane against the pin); a screen taller than
// the reference's shows more of the world, a wider one the same height. A ray through the
// point a world point is drawn at meets that point.
TEST_F(WidgetTest, AnOrthographicWorldUnitKeepsItsSizeAgainstTheLayouts) {
    // Size 5 is half the visible height, so the reference screen shows 10 units in 1920 pixels:
    // 192 pixels a unit. At 540 x 960 the same 10 units fill 960 pixels, which makes 96 a unit and
    // matches a scale of one half.
    Runtime& rt = boot(R"(
        <object name="Camera" position="0 10 0" rotation="90 0 0">
          <camera projection="orthographic" size="5"/></object>
        <object name="Map"><collider size="100 100"/></object>)");
    const ViewCamera& camera = component<ViewCamera>("Camera");
    for (const Vec2 size : {Vec2{1080.0f, 1920.0f}, Vec2{540.0f, 960.0f}, Vec2{1440.0f, 3200.0f},
                            Vec2{1080.0f, 2520.0f}, Vec2{1920.0f, 1080.0f}}) {
        rt.setScreenSize(size);
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        // The camera looks straight down, so world x runs along the screen's width and world z up
        // its height. Measuring one step along each axis shows a stretched picture as well as a
        // wrongly scaled one.
        const auto origin = camera.worldToScreen({0.0f, 0.0f, 0.0f}, size);
        const auto east = camera.worldToScreen({1.0f, 0.0f, 0.0f}, size);
        const auto north = camera.worldToScreen({0.0f, 0.0f, 1.0f}, size);
        ASSERT_TRUE(origin && east && north);
        EXPECT_NEAR(east->x - origin->x, 192.0f * rt.uiScale(), 1e-2f);
        EXPECT_NEAR(north->y - origin->y, 192.0f * rt.uiScale(), 1e-2f);
        // Feeds the projected point back in, so worldToScreen and screenPointToRay must be
        // inverses of each other at this screen size.
        const Ray ray = camera.screenPointToRay({east->x, east->y}, size);
        const auto hit = rt.raycast(ray);
        ASSERT_TRUE(hit.has_value());
        EXPECT_TRUE(near(hit->second.point, Vec3{1.0f, 0.0f, 0.0f}, 1e-4f));
    }
}

// Looking straight down from 10 above the plane; the top of the screen is north (+z).
constexpr const char* mapView = R"(
    <object name="Camera" position="0 10 0" rotation="90 0 0">
      <camera projection="orthographic" size="5"/></object>
    <object name="Map"><collider size="100 100"/></object>)";
// Looking north at a wall 10 ahead, facing back at the camera.
constexpr const char* skyView = R"(
    <object name="Camera"><camera projection="perspective" fov="60"/></object>
    <object name="Wall" position="0 0 10" rotation="-90 0 0"><collider size="100 100"/></object>)";
// 10 up and 10 south, looking down 45 degrees at the origin.
constexpr const char* tilted = R"(
    <object name="Camera" position="0 10 -10" rotation="45 0 0"><camera fov="60"/></object>
    <object name="Ground" scale="0.1 1 0.1"><collider size="10 10"/></object>)";

// PerspectiveRight narrows the vertical half angle by the aspect: 0.57735 * 1080 / 1920 = 0.32476,
// so the wall 10 ahead is met at x = 3.2476, at distance 10 * sqrt(1 + 0.32476^2) = 10.514.
// TiltedCentre is sqrt(10^2 + 10^2) = 14.142 away. In the last case scale 0.1 shrinks the 10 x 10
// collider to 1 x 1, reaching 0.5 from the origin, while the ray comes down about 4.6 to the
// right, so it must miss.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRayTest,
    testing::Values(
        RayCase{"OrthographicCentre", mapView, {540.0f, 960.0f}, Vec3{0.0f, 0.0f, 0.0f}, 10.0f},
        // Half width = 5 * 1080 / 1920.
        RayCase{
            "OrthographicTopRight", mapView, {1080.0f, 1920.0f}, Vec3{2.8125f, 0.0f, 5.0f}, 10.0f},
        RayCase{"OrthographicLowerLeftQuarter",
                mapView,
                {270.0f, 480.0f},
                Vec3{-1.40625f, 0.0f, -2.5f},
                10.0f},
        RayCase{"PerspectiveCentre", skyView, {540.0f, 960.0f}, Vec3{0.0f, 0.0f, 10.0f}, 10.0f},
        // tan 30 = 0.57735; distance 10 / cos 30.
        RayCase{"PerspectiveTop",
                skyView,
                {540.0f, 1920.0f},
                Vec3{0.0f, 5.7735027f, 10.0f},
                11.547005f},
        RayCase{"PerspectiveRight",
                skyView,
                {1080.0f, 960.0f},
                Vec3{3.2475953f, 0.0f, 10.0f},
                10.514127f},
        RayCase{"TiltedCentre", tilted, {540.0f, 960.0f}, Vec3{0.0f, 0.0f, 0.0f}, 14.142136f},
        RayCase{"TiltedPastTheScaledPlane", tilted, {1080.0f, 960.0f}, std::nullopt, 0.0f}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, RaycastTakesTheNearestShownCollider) {
    Runtime& rt = boot(R"(
        <object name="Low" position="0 -5 0"><collider/></object>
        <object name="High"><collider/></object>
        <object name="Behind" position="0 20 0"><collider/></object>)");
    // Starts at y = 10 and points down: High is 10 away, Low 15, and Behind at y = 20 lies behind
    // the start, where a hit would have a negative distance.
    const Ray down{{0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    auto hit = rt.raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->first->object(), &object("High"));
    EXPECT_NEAR(hit->second.distance, 10.0f, 1e-6f);

    // Hiding the nearer object must let the ray through to Low without another frame being run.
    object("High").setActive(false);
    hit = rt.raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->first->object(), &object("Low"));
    EXPECT_NEAR(hit->second.point.y, -5.0f, 1e-6f);
}

// A fade and the number of frames it takes. frames must equal duration * 60, as in 0.25 s and 15
// frames, or the checks for arriving early and on time both fail.
struct FadeCase {
    float from;
    float to;
    float duration;
    int frames; // at 60 frames a second
};

std::ostream& operator<<(std::ostream& os, const FadeCase& c) {
    return os << c.from << " to " << c.to << " over " << c.duration << " s";
}

class CrossFadeTest : public RuntimeFixture, public testing::WithParamInterface<FadeCase> {};

TEST_P(CrossFadeTest, ReachesTheTargetOpacityAfterItsDuration) {
    const FadeCase c = GetParam();
    boot(R"(<object name="Shade"><image color="#000000"/></object>)");
    Image& image = component<Image>("Shade");
    // Sets the starting opacity without running a frame, so the timed fade below begins from a
    // known value.
    image.crossFadeAlpha(c.from, 0.0f);
    EXPECT_EQ(image.displayAlpha(), c.from) << "no duration: at once";

    image.crossFadeAlpha(c.to, c.duration);
    float previous = c.from;
    // Covers all frames but the last, which is checked on its own for landing exactly on the
    // target.
    for (int i = 1; i < c.frames; ++i) {
        frame();
        const float now = image.displayAlpha();
        EXPECT_NE(now, c.to) << "arrived early, frame " << i;
        // The product of the two differences is positive when both have the same sign, so one
        // check serves fades up and down.
        EXPECT_GT((now - previous) * (c.to - c.from), 0.0f) << "towards the target, frame " << i;
        // Fading 1 to 0.1 over 30 frames, frame 10 should show 1 - 0.9 * 10 / 30 = 0.7.
        EXPECT_NEAR(now, c.from + (c.to - c.from) * static_cast<float>(i) / c.frames, 1e-4f)
            << "linear in frame time, frame " << i;
        previous = now;
    }
    frame();
    // Compared for equality on purpose: summed float frame times may fall slightly off the
    // duration, and the fade must still end on the target itself. The further frame shows that it
    // doesn't overshoot.
    EXPECT_EQ(image.displayAlpha(), c.to) << "exactly the target after " << c.frames << " frames";
    frame();
    EXPECT_EQ(image.displayAlpha(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossFadeTest,
                         testing::Values(FadeCase{1.0f, 0.1f, 0.5f, 30},
                                         FadeCase{0.0f, 1.0f, 1.0f, 60},
                                         FadeCase{0.25f, 0.8f, 2.0f, 120},
                                         FadeCase{0.9f, 0.35f, 0.25f, 15}));

TEST_F(WidgetTest, CrossFadeRestartedMidwayStartsFromTheShownOpacity) {
    boot(R"(<object name="Shade"><image/></object>)");
    Image& image = component<Image>("Shade");
    image.crossFadeAlpha(0.0f, 1.0f);
    harness.runtime().runFor(0.5);
    const float shown = image.displayAlpha();
    // The tolerance leaves room for one frame more or less, which is 1/60 of this fade.
    EXPECT_NEAR(shown, 0.5f, 0.02f);
    image.crossFadeAlpha(1.0f, 0.5f);
    frame();
    // The new fade lasts 0.5 s, or 30 frames, so its first frame covers 1/30 of what is left from
    // the shown opacity to 1. A restart from 0 or 1 would miss this value.
    EXPECT_NEAR(image.displayAlpha(), shown + (1.0f - shown) / 30.0f, 1e-4f);
}

class AnimationTest : public RuntimeFixture {
protected:
    // Steps the runtime directly and leaves the probes' journal alone, unlike frame().
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            harness.runtime().step();
        }
    }
    AnimationPlayer& player() { return component<AnimationPlayer>("Needle"); }
    static constexpr const char* layout = R"(
        <object name="Needle"><animation>
          <clip name="Open" length="2"/><clip name="Spin" length="0.5" loop="true"/>
        </animation></object>)";
};

TEST_F(AnimationTest, NormalizedTimeRunsOverTheClipAndStopsAtItsEnd) {
    boot(layout); // frame 1 plays the first clip and advances it one frame
    EXPECT_EQ(player().state(), "Open");
    EXPECT_TRUE(player().isPlaying("Open"));
    // With the frame boot ran this makes 60 frames, 1 s of the 2 s clip. The next 59 stop one
    // frame short of the end, at 119/120.
    frames(59);
    EXPECT_NEAR(player().normalizedTime(), 0.5f, 1e-5f);
    frames(59);
    EXPECT_LT(player().normalizedTime(), 1.0f);
    EXPECT_TRUE(player().isPlaying("Open"));
    frames(1);
    EXPECT_EQ(player().normalizedTime(), 1.0f) << "120 frames of 1/60 s make the 2 s clip";
    EXPECT_FALSE(player().isPlaying("Open"));
    frames(10);
    EXPECT_EQ(player().normalizedTime(), 1.0f);
    // A finished clip stops playing but stays the current state, so isPlaying and state answer
    // different questions.
    EXPECT_EQ(player().state(), "Open");
}

TEST_F(AnimationTest, LoopingClipRunsOnPastOneAtItsSpeed) {
    boot(layout);
    player().play("Spin");
    EXPECT_EQ(player().normalizedTime(), 0.0f);
    player().speed = 2.0f;
    frames(45); // 0.75 s at double speed over a 0.5 s clip
    // 45 frames are 0.75 s, doubled to 1.5 s, or three passes of 0.5 s. For a loop the normalized
    // time counts passes and does not wrap back to 0.
    EXPECT_NEAR(player().normalizedTime(), 3.0f, 1e-4f);
    EXPECT_TRUE(player().isPlaying("Spin"));

    player().play("Missing");
    EXPECT_EQ(player().state(), "Spin") << "an unknown clip is ignored";

    object("Needle").setActive(false);
    object("Needle").setActive(true);
    frames(1);
    EXPECT_EQ(player().state(), "Open") << "each activation plays the first clip again";
    // The speed of 2 set earlier survives the reactivation: one frame advances 2/60 s of the 2 s
    // clip, which is 2/120.
    EXPECT_NEAR(player().normalizedTime(), 2.0f / 120.0f, 1e-6f);
}

// A clip that turns its object goes from one angle to the other, eased, and stays at the end.
TEST_F(WidgetTest, ClipTurnsItsObjectOverEachPass) {
    boot(R"(<object name="Dish"><animation>
              <clip name="Aim" length="1" turn="-60 20"/>
              <clip name="Sweep" length="1" loop="true" turn="0 90"/>
            </animation></object>)");
    auto& p = component<AnimationPlayer>("Dish");
    const auto turn = [&] {
        const float z = toEuler(object("Dish").localRotation).z;
        // Brings angles above 180 into the signed range the layout uses, so 300 reads as -60.
        return z > 180.0f ? z - 360.0f : z;
    };
    p.play("Aim");
    // play puts the object at the clip's first angle at once, before any frame runs.
    EXPECT_NEAR(turn(), -60.0f, 1e-3f);
    harness.runtime().runFor(0.5);
    EXPECT_NEAR(turn(), -20.0f, 1e-3f) << "half way at half time";
    harness.runtime().runFor(0.1);
    // The easing is t * t * (3 - 2t). At t = 0.6 it gives 0.648, so the turn is about -8.2, where
    // a linear one would be at -12.
    const float eased = 0.6f * 0.6f * (3.0f - 2.0f * 0.6f);
    EXPECT_NEAR(turn(), -60.0f + 80.0f * eased, 0.05f);
    harness.runtime().runFor(2.0);
    EXPECT_NEAR(turn(), 20.0f, 1e-3f) << "a finished clip stays at its end";

    p.play("Sweep");
    harness.runtime().runFor(1.5);
    // 1.5 s is half way through the second pass, and easing leaves one half unchanged: 90 * 0.5 =
    // 45.
    EXPECT_NEAR(turn(), 45.0f, 0.05f) << "a loop's second pass starts again";
}

TEST_F(WidgetTest, AnimationWithoutAutoplayWaitsToBePlayed) {
    boot(
        R"(<object name="Needle"><animation autoplay="false"><clip name="Open"/></animation></object>)");
    auto& p = component<AnimationPlayer>("Needle");
    // A full second of frames must neither choose a clip nor move the time, since nothing has
    // called play.
    harness.runtime().runFor(1.0);
    EXPECT_EQ(p.state(), "");
    EXPECT_EQ(p.normalizedTime(), 0.0f);
}

} // namespace
} // namespace dovrel::test
