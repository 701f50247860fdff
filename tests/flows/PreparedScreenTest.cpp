// A screen loaded after its preparation is the screen loaded at once, first drawn whole in the
// frame after its load.
#include "FlowSession.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "core/ParametreScript.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/Image.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

constexpr int width = 360;
constexpr int height = 640;
constexpr int enoughFrames = 2000;

// The pixels of a screen's first drawn frame, entered from the still main screen.
struct FirstFrame {
    Picture pixels;
    bool loadFrameDrawn = true; // whether the frame that loaded the screen drew anything
    bool whole = false;         // the same as the screen drawn anew on another canvas
    Picture faded;              // once its fader has cleared
};

FirstFrame enter(int screen, bool prepared) {
    test::FlowSession flow({.screenSize = {float(width), float(height)}});
    HeadlessScreen shown(width, height);
    ScreenRenderer renderer(shown.canvas());
    Runtime& runtime = flow.runtime();
    runtime.setRenderer(&renderer);
    const auto faderClear = [&] {
        SceneObject* fader = runtime.scene().findWithTag("Fader");
        return fader != nullptr && !fader->get<Image>()->enabled;
    };
    EXPECT_GT(
        flow.framesUntil(
            [&] { return runtime.activeScreenIndex() == Screens::main.index && faderClear(); },
            enoughFrames),
        0);
    ParametreScript::toolToLoad = ToolToLoad::menu;
    ParametreScript::isInstallation = false;
    if (prepared) {
        runtime.loadScreenPrepared(screen);
    } else {
        runtime.loadScreen(screen);
    }
    FirstFrame first;
    std::size_t drawn = renderer.framesDrawn();
    for (int i = 0; i < enoughFrames && runtime.activeScreenIndex() != screen; ++i) {
        drawn = renderer.framesDrawn();
        runtime.step();
    }
    first.loadFrameDrawn = renderer.framesDrawn() != drawn;
    runtime.step();
    EXPECT_EQ(renderer.framesDrawn(), drawn + 1) << "drawn in the frame after its load";
    first.pixels = shown.capture();
    HeadlessScreen again(width, height);
    ScreenRenderer(again.canvas()).render(runtime);
    first.whole = again.capture().rgba == first.pixels.rgba;
    EXPECT_GT(flow.framesUntil(faderClear, enoughFrames), 0);
    first.faded = shown.capture();
    return first;
}

// Whether the picture holds more than one colour: the screen, not an empty frame.
bool varied(const Picture& p) {
    for (std::size_t i = 4; i < p.rgba.size(); ++i) {
        if (p.rgba[i] != p.rgba[i % 4]) {
            return true;
        }
    }
    return false;
}

class PreparedScreenTest : public testing::TestWithParam<int> {};

TEST_P(PreparedScreenTest, FirstDrawnFrameIsWholeAndTheSameAsWithoutPreparation) {
    const FirstFrame direct = enter(GetParam(), false);
    const FirstFrame prepared = enter(GetParam(), true);
    EXPECT_FALSE(direct.loadFrameDrawn);
    EXPECT_FALSE(prepared.loadFrameDrawn);
    EXPECT_TRUE(direct.whole);
    EXPECT_TRUE(prepared.whole) << "nothing left out of the first drawn frame";
    ASSERT_EQ(prepared.pixels.rgba.size(), direct.pixels.rgba.size());
    EXPECT_TRUE(prepared.pixels.rgba == direct.pixels.rgba);
    EXPECT_TRUE(varied(prepared.faded));
    EXPECT_TRUE(prepared.faded.rgba == direct.faded.rgba);
}

INSTANTIATE_TEST_SUITE_P(Screens, PreparedScreenTest,
                         testing::Values(Screens::tools.index, Screens::skyView.index,
                                         Screens::siteCheck.index),
                         [](const testing::TestParamInfo<int>& info) {
                             return "screen" + std::to_string(info.param);
                         });

} // namespace
} // namespace dovrel
