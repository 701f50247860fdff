/*
 * Shows a hidden help overlay in the middle of frame 2, by three different routes, and records the
 * opacity at which its image and label are drawn in each following frame. The route matters
 * because it decides how late in the frame the overlay's own set-up can run before drawing. A
 * probe on Shower makes the change through the shared hook, and the renderer draws to a recording
 * canvas that the test reads after each step.
 */
#include "RecordingCanvas.hpp"
#include "RuntimeFixture.hpp"
#include "core/AutoFadeInOutScript.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <algorithm>
#include <gmock/gmock.h>

namespace dovrel::test {
namespace {

// Must equal the Hint image's colour in the layout, #FFCC00FF, since the canvas is asked for a
// fill by its colour.
constexpr CanvasColor hintColour{255, 204, 0, 255};

Task showAfterTimedWait(SceneObject* overlay) {
    co_await seconds(0.0f);
    overlay->setActive(true);
}

Task showAtEndOfFrame(SceneObject* overlay) {
    co_await endOfFrame();
    overlay->setActive(true);
}

struct ShowCase {
    const char* name;
    std::function<void(Probe& shower)> show; // run by the every-frame handler of frame 2
};

// A help overlay shown while a frame runs, drawn frame by frame: its first drawing is at the
// opacity its own set-up gave it, never at full opacity before the fade.
class OverlayFirstDrawTest : public RuntimeFixture, public testing::WithParamInterface<ShowCase> {
protected:
    // The class has to be registered before boot, because the layout names it as a controller.
    OverlayFirstDrawTest() {
        harness.controllers().add<AutoFadeInOutScript>("AutoFadeInOutScript");
    }

    // Must be declared before renderer, which is built from it; members are initialised in order
    // of declaration.
    RecordingCanvas canvas{1080, 1920};
    ScreenRenderer renderer{canvas};
};

TEST_P(OverlayFirstDrawTest, FadesInFromNothing) {
    const ShowCase& c = GetParam();
    // Capturing by reference is enough: the parameter outlives the test body. Shower has the
    // layout's only probe, so the hook needs no check on the name.
    probes.hook = [&c](Probe& p, Moment m) {
        if (m == Moment::EveryFrame && p.runtime().clock().frameCount() == 2) {
            c.show(p);
        }
    };
    Runtime& rt = boot(R"(
        <object name="Shower">
          <controller class="Probe"><field name="Target" object="Overlay"/></controller>
        </object>
        <object name="Overlay" active="false">
          <object name="Hint" anchors="0 0 1 1"><image color="#FFCC00FF"/></object>
          <object name="Note" anchors="0 0 1 1"><label text="Tap"/></object>
          <controller class="AutoFadeInOutScript">
            <field name="m_GameObjects" object="Overlay/Hint"/>
            <field name="m_GameObjects" object="Overlay/Note"/>
            <field name="m_MessageBoxWaitingFor" object="Box"/>
            <field name="m_TimeActivation" value="3"/>
          </controller>
        </object>
        <object name="Box" active="false"/>)");
    rt.setRenderer(&renderer);

    // 0.1 s unseen, then 0.5 s of fade-in: the opacity drawn only grows, from near nothing.
    std::vector<int> hint;
    std::vector<int> note;
    // These 44 frames outlast the fade: 0.6 s is 36 frames, which ends near frame 38.
    for (int frame = 2; frame <= 45; ++frame) {
        rt.step();
        hint.push_back(canvas.fillAlpha(hintColour));
        note.push_back(canvas.textAlpha("Tap"));
    }
    for (const std::vector<int>* drawn : {&hint, &note}) {
        // Rising order alone would also accept a constant 255 or a constant 0, so the first
        // visible value and the last value are checked too.
        EXPECT_TRUE(std::is_sorted(drawn->begin(), drawn->end())) << testing::PrintToString(*drawn);
        const auto first = std::find_if(drawn->begin(), drawn->end(), [](int a) { return a > 0; });
        ASSERT_NE(first, drawn->end());
        // At an even pace a 0.5 s fade adds 8.5 of 255 per frame, so 32 allows less than four
        // frames' worth. Index 0 is frame 2, hence the offset in the message.
        EXPECT_LT(*first, 32) << "first drawn at frame " << 2 + (first - drawn->begin());
        EXPECT_EQ(drawn->back(), 255);
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayFirstDrawTest,
    testing::Values(
        ShowCase{"ByAnEveryFrameHandler", [](Probe& p) { p.target->setActive(true); }},
        ShowCase{"ByATimedTask", [](Probe& p) { p.startTask(showAfterTimedWait(p.target)); }},
        ShowCase{"ByAnEndOfFrameTask", [](Probe& p) { p.startTask(showAtEndOfFrame(p.target)); }}),
    [](const testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace dovrel::test
