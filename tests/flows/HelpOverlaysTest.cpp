/*
 * Runs the application on a one-screen layout written to a temporary folder and measures, in
 * frames, when its overlays fade in, stay and vanish. Tests switch objects on by name, step the
 * runtime until an opacity or active flag changes, and compare the seconds passed with the values
 * the layout sets. The showing counters are statics that outlive a screen, while the bubble tests
 * keep their count in the session's preferences across reloads.
 */
#include "FlowSession.hpp"
#include "TempDir.hpp"
#include "app/scenario/Gestures.hpp"
#include "core/AutoFadeInOutScript.hpp"
#include "core/CompassCalibrationScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "platform/Preferences.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace dovrel {
namespace {

constexpr float step = 1.0f / 60.0f;
// About 0.042 s. Times are measured in whole frames, and the extra half frame keeps a difference
// of exactly two frames from failing by rounding.
constexpr float tolerance = 2.5f * step;

// One screen with each overlay, all hidden until a test shows them.
constexpr const char* overlayScreen = R"(<screen index="0" name="Overlays">
  <object name="Box" active="false" anchor="0.5 0.5" size="800 400">
    <image color="#FFFFFFFF"/>
    <controller class="MessageBoxScript"/>
    <object name="Ok" anchor="0.5 0" size="300 120" at="0 100">
      <image color="#1F6FB2FF"/><button operation="OnOkPressed"/>
    </object>
  </object>
  <object name="Overlay" active="false">
    <object name="Hint" anchor="0.5 1" size="600 200" at="0 -300"><image color="#FFCC00FF"/></object>
    <object name="Note" anchor="0.5 1" size="600 200" at="0 -600"><label text="Tap"/></object>
    <controller class="AutoFadeInOutScript">
      <field name="m_GameObjects" object="Overlay/Hint"/>
      <field name="m_GameObjects" object="Overlay/Note"/>
      <field name="m_MessageBoxWaitingFor" object="Box"/>
      <field name="m_TimeActivation" value="3"/>
      <field name="m_ProgressTimeActivation" value="true"/>
    </controller>
  </object>
  <object name="Guide" active="false"/>
  <object name="Calibration" active="false">
    <object name="Picture"><image color="#FFFFFFFF"/></object>
    <controller class="CompassCalibrationScript">
      <field name="m_GameObjectToFade" object="Calibration/Picture"/>
      <field name="m_GuideCanvas" object="Guide"/>
      <field name="m_StartTime" value="1"/>
      <field name="m_DurationTime" value="2"/>
    </controller>
  </object>
  <object name="SatInfo">
    <object name="Bubble" active="false"><image color="#FFFFFFFF"/></object>
    <controller class="SatInfoBtnrScript">
      <field name="m_CommentSatBrnInfo" object="SatInfo/Bubble"/>
    </controller>
  </object>
</screen>)";

class HelpOverlaysTest : public ::testing::Test {
protected:
    // The layout must be on disk before the session starts; the temporary stream closes at the end
    // of its statement, so the file is complete by then.
    HelpOverlaysTest() {
        std::filesystem::create_directories(resources_ / "layouts");
        std::ofstream(resources_ / "layouts" / "0.xml") << overlayScreen;
        flow_ =
            std::make_unique<test::FlowSession>(test::FlowOptions{.resources = resources_.path()});
        // The condition holds at once, so exactly one frame runs.
        flow_->framesUntil([] { return true; }, 1);
    }

    Runtime& runtime() { return flow_->runtime(); }
    // Looks through the roots and their children itself because the session's find() gives shown
    // objects only, and most of these start hidden. The name must be one from the layout.
    SceneObject& object(const char* name) {
        SceneObject* root = nullptr;
        for (const auto& r : runtime().scene().roots()) {
            root = r->name() == name ? r.get() : root;
            if (root == nullptr && r->findChild(name) != nullptr) {
                return *r->findChild(name);
            }
        }
        EXPECT_NE(root, nullptr) << name;
        return *root;
    }
    // The element's image or, for a text element, its label.
    float opacity(const char* name) {
        // The element must carry an Image or a Label; a bare container such as Overlay has
        // neither.
        const SceneObject& o = object(name);
        return o.get<Image>() != nullptr ? o.get<Image>()->displayAlpha()
                                         : o.get<Label>()->displayAlpha();
    }
    // Seconds of frames until done() holds, at most limit; nothing when it never does.
    std::optional<float> secondsUntil(const std::function<bool()>& done, float limit) {
        // The limit is cut to whole frames. The condition is first tested after a frame, so one
        // that already holds still gives one step, and three frames give 0.05 s.
        const int frames = flow_->framesUntil(done, static_cast<int>(limit / step));
        return frames < 0 ? std::nullopt : std::optional<float>(static_cast<float>(frames) * step);
    }
    // The box must be shown, as the tap goes to where the button lies on the screen at this
    // moment.
    void tapOk() {
        Gestures(flow_->session(), flow_->device().phone().input())
            .tap(runtime().screenRect(object("Ok")).center());
    }

    test::TempDir resources_;
    std::unique_ptr<test::FlowSession> flow_;
};

TEST_F(HelpOverlaysTest, ProgressiveOverlayStaysLongerEachShowing) {
    struct Showing {
        float shown;    // from the start of the fade-in to the start of the fade-out
        int afterwards; // showingNum once it completed
    };
    // The stay is m_TimeActivation times showingNum: 3 * 1 = 3 s, then 3 * 2 = 6 s. The second
    // round needs the count the first one left.
    for (const Showing expected : {Showing{3.0f, 2}, Showing{6.0f, 3}}) {
        SCOPED_TRACE(expected.shown);
        object("Overlay").setActive(true);
        runtime().step();
        EXPECT_EQ(opacity("Hint"), 0.0f);
        EXPECT_EQ(opacity("Note"), 0.0f);
        const auto fadeIn = secondsUntil([this] { return opacity("Hint") > 0.0f; }, 1.0f);
        ASSERT_TRUE(fadeIn);
        // Adds the frame stepped before the measurement began.
        EXPECT_NEAR(step + *fadeIn, 0.1f, tolerance);
        const auto full = secondsUntil([this] { return opacity("Note") == 1.0f; }, 1.0f);
        ASSERT_TRUE(full);
        EXPECT_NEAR(*full, 0.5f, tolerance);
        // Hint must already be opaque here, or the condition would hold after one frame. Note
        // reached 1 just before, and both fade together.
        const auto fadeOut = secondsUntil([this] { return opacity("Hint") < 1.0f; }, 10.0f);
        ASSERT_TRUE(fadeOut);
        // Counted from the start of the fade-in: 0.5 s to full opacity plus about 2.5 s gives 3 s
        // in the first round.
        EXPECT_NEAR(*full + *fadeOut, expected.shown, tolerance);
        const auto hidden = secondsUntil([this] { return !object("Overlay").activeSelf(); }, 1.0f);
        ASSERT_TRUE(hidden);
        EXPECT_NEAR(*hidden, 0.5f, tolerance);
        EXPECT_EQ(opacity("Hint"), 0.0f);
        EXPECT_EQ(AutoFadeInOutScript::showingNum, expected.afterwards);
    }
}

TEST_F(HelpOverlaysTest, OverlayWaitsForItsMessageBoxAtMostTenSeconds) {
    struct Case {
        const char* what;
        std::optional<float> closeBoxAfter; // nothing: the box stays open
        float fadeInAt;                     // seconds after the activation
    };
    // A box closed at 2.5 s is noticed at the next full second, 3 s, and the usual 0.1 s delay
    // makes 3.1 s. A box left open is given up at 10 s, hence 10.1 s.
    const Case cases[] = {
        {"no box open", std::nullopt, 0.1f},
        {"box closed after 2.5 s", 2.5f, 3.1f},
        {"box left open", std::nullopt, 10.1f},
    };
    bool boxOpen = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases have no closing time, so the expected delay tells whether the box is open:
        // anything above the plain 0.1 s means it is.
        boxOpen = c.fadeInAt > 0.1f;
        object("Box").setActive(boxOpen);
        object("Overlay").setActive(true);
        float elapsed = 0.0f;
        if (c.closeBoxAfter) {
            // Stops two frames early to leave room for the tap, so that elapsed can count the full
            // closing time.
            runtime().runFor(static_cast<double>(*c.closeBoxAfter - 2.0f * step));
            EXPECT_EQ(opacity("Hint"), 0.0f);
            tapOk();
            EXPECT_FALSE(object("Box").activeSelf()) << "OK did not hide the box";
            elapsed = *c.closeBoxAfter;
        }
        const auto fadeIn = secondsUntil([this] { return opacity("Hint") > 0.0f; }, 12.0f);
        ASSERT_TRUE(fadeIn);
        EXPECT_NEAR(elapsed + *fadeIn, c.fadeInAt, tolerance);
        // Ends this showing so that the next case activates the overlay afresh.
        object("Overlay").setActive(false);
    }
}

TEST_F(HelpOverlaysTest, OverlayHiddenBeforeItsEndDoesNotCountTheShowing) {
    object("Overlay").setActive(true);
    // One second lies after the fade-in, done at about 0.6 s, and before the fade-out at about 3.1
    // s, so Hint is fully opaque when hidden.
    runtime().runFor(1.0);
    object("Overlay").setActive(false);
    // Runs past the 3.6 s at which the showing would have completed, to prove that nothing goes on
    // counting or fading.
    runtime().runFor(5.0);
    EXPECT_EQ(AutoFadeInOutScript::showingNum, 1);
    EXPECT_EQ(opacity("Hint"), 1.0f) << "left at the opacity it had";
}

TEST_F(HelpOverlaysTest, CalibrationPictureShowsOncePerRunAfterTheGuide) {
    object("Guide").setActive(true);
    object("Calibration").setActive(true);
    runtime().step();
    EXPECT_EQ(opacity("Picture"), 0.0f);
    runtime().runFor(1.5);
    object("Guide").setActive(false);

    // The guide is checked every second (closed at the 2 s check), then m_StartTime 1 s.
    const auto fadeIn = secondsUntil([this] { return opacity("Picture") > 0.0f; }, 5.0f);
    ASSERT_TRUE(fadeIn);
    // The single frame stepped before the 1.5 s is left out; the tolerance covers it.
    EXPECT_NEAR(1.5f + *fadeIn, 3.0f, tolerance);
    EXPECT_TRUE(CompassCalibrationScript::hasBeenShown);
    // m_FadingTime 2 s in, m_DurationTime 2 s from the start of the fade, 2 s out, 2 s wait.
    ASSERT_TRUE(secondsUntil([this] { return opacity("Picture") == 1.0f; }, 3.0f));
    // Full opacity comes 2 s after the fade starts, just as m_DurationTime runs out, so the
    // fade-out follows directly and the overlay is hidden 2 s later.
    const auto hidden = secondsUntil([this] { return !object("Calibration").activeSelf(); }, 5.0f);
    ASSERT_TRUE(hidden);
    EXPECT_NEAR(*hidden, 2.0f, tolerance);
    EXPECT_EQ(opacity("Picture"), 0.0f);

    // A second activation in the run leaves the picture invisible and the overlay shown.
    object("Picture").get<Image>()->crossFadeAlpha(1.0f, 0.0f);
    // The picture was made opaque first, so an opacity of 0 at the end is the script's doing and
    // not left over from the first showing.
    object("Calibration").setActive(true);
    runtime().runFor(10.0);
    EXPECT_EQ(opacity("Picture"), 0.0f);
    EXPECT_TRUE(object("Calibration").activeSelf());
}

TEST_F(HelpOverlaysTest, RestartPutsTheOverlayCountersBack) {
    // Both values differ from the starting ones, so the checks fail unless the restart resets
    // them.
    AutoFadeInOutScript::showingNum = 4;
    CompassCalibrationScript::hasBeenShown = true;
    flow_->session().restart();
    EXPECT_EQ(AutoFadeInOutScript::showingNum, 1);
    EXPECT_FALSE(CompassCalibrationScript::hasBeenShown);
}

// Uses the same layout and session, with preferences that last across reloads within a test but
// start empty in the next one.
class SatInfoBubbleTest : public HelpOverlaysTest {
protected:
    // Loads the screen anew; whether the bubble is shown a second later.
    bool bubbleShownOnLoad() {
        runtime().loadScreen(0);
        // One second is halfway through the 2 s fade-in, so a bubble that shows has an opacity
        // near 0.5.
        runtime().runFor(1.0);
        SceneObject& bubble = object("Bubble");
        return bubble.activeSelf() && bubble.get<Image>()->displayAlpha() > 0.0f;
    }
    Preferences& preferences() { return flow_->preferences(); }
    static constexpr auto counter = PreferenceKeys::num_CommentSatBrnInfo_show;
};

TEST_F(SatInfoBubbleTest, ShowsOnTheFirstFourLoadsWithAChosenSatellite) {
    preferences().setFloat(PreferenceKeys::satLongitude, 19.2f);
    struct Load {
        bool shown;
        float stored;
    };
    // The stored count runs one behind the loads: the first writes 0, the fourth 3. From then on a
    // stored 3 keeps the bubble hidden and is not raised.
    const Load loads[] = {{true, 0}, {true, 1}, {true, 2}, {true, 3}, {false, 3}, {false, 3}};
    int n = 0;
    for (const Load& load : loads) {
        SCOPED_TRACE(++n);
        EXPECT_EQ(bubbleShownOnLoad(), load.shown);
        // The default of -1 keeps a missing key from passing for the 0 of the first load.
        EXPECT_EQ(preferences().getFloat(counter, -1.0f), load.stored);
    }
}

TEST_F(SatInfoBubbleTest, FadesOutAfterFiveSecondsAndStaysActive) {
    preferences().setFloat(PreferenceKeys::satLongitude, 19.2f);
    ASSERT_TRUE(bubbleShownOnLoad());
    EXPECT_NEAR(opacity("Bubble"), 0.5f, 0.02f) << "2 s fade-in";
    // Six seconds after the load the fade-out has begun; two more and it is over.
    runtime().runFor(5.0);
    EXPECT_LT(opacity("Bubble"), 1.0f);
    runtime().runFor(2.0);
    EXPECT_EQ(opacity("Bubble"), 0.0f);
    EXPECT_TRUE(object("Bubble").activeSelf());
}

TEST_F(SatInfoBubbleTest, NeverShowsWithoutASatelliteOrOnceTheInformationWasOpened) {
    EXPECT_FALSE(bubbleShownOnLoad());
    // Without a satellite the load does not even create the counter.
    EXPECT_FALSE(preferences().hasKey(counter));

    // With a satellite set, only the counter can hold the bubble back; 100 is far above the last
    // counted 3 and must stay as it is.
    preferences().setFloat(PreferenceKeys::satLongitude, 19.2f);
    preferences().setFloat(counter, 100.0f);
    EXPECT_FALSE(bubbleShownOnLoad());
    EXPECT_EQ(preferences().getFloat(counter), 100.0f);
}

} // namespace
} // namespace dovrel
