#include "FlowSession.hpp"
#include "app/scenario/Gestures.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/Splash.hpp"
#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace dovrel {
namespace {

constexpr float step = 1.0f / 60.0f;
constexpr int frameTolerance = 2;

// Frames of a fade with the fader's formula: the distance to the target shrinks by the factor
// (1 - fadeSpeed x step) per frame, from 1 until it is at most the remaining distance.
int fadeFrames(float remaining) {
    const double perFrame = 1.0 - 1.5 * static_cast<double>(step);
    return static_cast<int>(
        std::ceil(std::log(static_cast<double>(remaining)) / std::log(perFrame)));
}
const int fadeInFrames = fadeFrames(0.05f);  // to alpha 0.05: about 2.0 s
const int fadeOutFrames = fadeFrames(0.01f); // to alpha 0.99: about 3.1 s

class ScreenFlowTest : public ::testing::Test {
protected:
    SceneFadeInOut2& fader() {
        SceneObject* o = flow_.runtime().scene().findWithTag("Fader");
        EXPECT_NE(o, nullptr);
        return *o->get<SceneFadeInOut2>();
    }
    Image& faderImage() { return *fader().object().get<Image>(); }
    Runtime& runtime() { return flow_.runtime(); }
    bool screenJustLoaded() { return runtime().clock().timeSinceScreenLoaded() == 0.0; }

    // Runs until the main screen has been loaded; the frames run.
    int bootToMainScreen() {
        return flow_.framesUntil(
            [this] { return runtime().activeScreenIndex() == Screens::main.index; }, 600);
    }
    // Boots, then lets the main screen's fade-in complete.
    void mainScreenIdle() {
        ASSERT_GT(bootToMainScreen(), 0);
        ASSERT_GT(flow_.framesUntil([this] { return !fader().sceneStarting; }, 600), 0);
    }

    test::FlowSession flow_;
};

TEST_F(ScreenFlowTest, SplashLoadsTheMainScreenOnceLoadTimeHasPassed) {
    flow_.framesUntil([] { return true; }, 1);
    ASSERT_EQ(runtime().activeScreenIndex(), Screens::splash.index);
    // The state holder sits on the splash screen: the site exists from its first frame.
    ASSERT_TRUE(ParametreScript::centerLocation.has_value());

    Splash* splash = flow_.find("Canvas")->get<Splash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->sceneToLoad, "Main");
    EXPECT_EQ(splash->loadTime, 2.5f);

    // Still the splash screen at 2.5 s, the main screen in the frame after the task's wait.
    const int frames = bootToMainScreen();
    const int loadFrames = static_cast<int>(std::lround(2.5f / step)) + 1;
    EXPECT_GE(frames, loadFrames - 1) << "loaded before 2.5 s";
    EXPECT_LE(frames, loadFrames + frameTolerance);
    // The state holder was kept across the load.
    EXPECT_NE(flow_.find("State"), nullptr);
}

TEST_F(ScreenFlowTest, SplashPictureFadesByAFixedFactorPerFrameFromFadeTime) {
    flow_.framesUntil([] { return true; }, 1);
    Splash& splash = *flow_.find("Canvas")->get<Splash>();
    Image& picture = *splash.m_splash;
    runtime().runFor(1.4);
    EXPECT_EQ(picture.color.a, 1.0f) << "faded before fadeTime";
    runtime().runFor(0.2);
    const float before = picture.color.a;
    ASSERT_LT(before, 1.0f);
    runtime().step();
    EXPECT_NEAR(picture.color.a, before * 0.9f, 1e-6f);
    EXPECT_EQ(picture.color.r, 1.0f) << "only the alpha fades";
}

TEST_F(ScreenFlowTest, FadeInStartsOpaqueAndClearsInAboutTwoSeconds) {
    ASSERT_GT(bootToMainScreen(), 0);
    // Opaque black at creation, one fade step in the frame of the load.
    EXPECT_NEAR(faderImage().color.a, 1.0f - 1.5f * step, 1e-5f);
    EXPECT_TRUE(fader().sceneStarting);
    EXPECT_TRUE(faderImage().enabled);

    const int frames = 1 + flow_.framesUntil([this] { return !fader().sceneStarting; }, 600);
    EXPECT_NEAR(frames, fadeInFrames, frameTolerance);
    EXPECT_NEAR(static_cast<float>(frames) * step, 2.0f, 0.05f);
    EXPECT_FALSE(faderImage().enabled);
    EXPECT_EQ(faderImage().color, Color::clear());
    EXPECT_FALSE(fader().sceneEnding);
}

TEST_F(ScreenFlowTest, FadeOutFromClearLoadsTheTargetInAboutThreeSeconds) {
    mainScreenIdle();
    fader().EndScene(Screens::main.index);
    EXPECT_TRUE(faderImage().enabled);
    EXPECT_TRUE(fader().sceneEnding);
    EXPECT_EQ(fader().levelToLoad, Screens::main.index);

    float lastAlpha = faderImage().color.a;
    bool darkening = true;
    const int frames = flow_.framesUntil(
        [&] {
            if (screenJustLoaded()) {
                return true;
            }
            darkening = darkening && faderImage().color.a > lastAlpha;
            lastAlpha = faderImage().color.a;
            return false;
        },
        600);
    EXPECT_TRUE(darkening);
    EXPECT_GE(lastAlpha, 0.99f);
    EXPECT_NEAR(frames, fadeOutFrames, frameTolerance);
    EXPECT_NEAR(static_cast<float>(frames) * step, 3.03f, 0.05f);
    // The reloaded screen fades in again.
    EXPECT_EQ(runtime().activeScreenIndex(), Screens::main.index);
    EXPECT_TRUE(fader().sceneStarting);
}

TEST_F(ScreenFlowTest, ControlPressedDuringTheFadeInFadesOutOnlyAfterIt) {
    ASSERT_GT(bootToMainScreen(), 0);
    runtime().runFor(0.5);
    ParametreScript::isChoosingOneSatScene = false;
    SceneObject* button = flow_.find("SatButton");
    ASSERT_NE(button, nullptr);
    Gestures(flow_.session(), flow_.device().phone().input())
        .tap(runtime().screenRect(*button).center());

    // The satellite button chose the list screen's mode and started the fade-out to it.
    EXPECT_TRUE(ParametreScript::isChoosingOneSatScene);
    EXPECT_TRUE(fader().sceneEnding);
    EXPECT_EQ(fader().levelToLoad, Screens::satelliteList.index);
    ASSERT_TRUE(fader().sceneStarting);

    // The fade-in goes on to its end, then the image darkens again.
    float alpha = faderImage().color.a;
    const int toClear = flow_.framesUntil(
        [&] {
            EXPECT_LT(faderImage().color.a, alpha) << "the fade-in turned back";
            alpha = faderImage().color.a;
            return !fader().sceneStarting;
        },
        600);
    ASSERT_GT(toClear, 0);
    EXPECT_FALSE(faderImage().enabled);
    EXPECT_EQ(faderImage().color, Color::clear());

    runtime().step();
    EXPECT_TRUE(faderImage().enabled);
    EXPECT_GT(faderImage().color.a, 0.0f);
    EXPECT_LT(faderImage().color.a, 0.05f);
}

TEST_F(ScreenFlowTest, SecondEndSceneOnlyChangesTheTarget) {
    mainScreenIdle();
    fader().EndScene(Screens::satelliteList.index);
    runtime().runFor(1.0);
    const float alpha = faderImage().color.a;
    ASSERT_GT(alpha, 0.5f);
    ASSERT_LT(alpha, 0.99f);

    fader().EndScene(Screens::main.index);
    EXPECT_EQ(fader().levelToLoad, Screens::main.index);
    EXPECT_EQ(faderImage().color.a, alpha) << "the fade neither restarted nor jumped";

    // The fade goes on from where it was: the whole transition lasts as one EndScene's.
    const int frames = flow_.framesUntil([this] { return screenJustLoaded(); }, 600);
    EXPECT_NEAR(60 + frames, fadeOutFrames, frameTolerance);
    EXPECT_EQ(runtime().activeScreenIndex(), Screens::main.index);
}

TEST_F(ScreenFlowTest, FadeToAScreenWithoutLayoutAsksOnceAndStillTakesALaterTarget) {
    mainScreenIdle();
    constexpr int missingScreen = 7; // beyond the seven screens
    fader().EndScene(missingScreen);
    runtime().runFor(5.0);
    EXPECT_EQ(runtime().activeScreenIndex(), Screens::main.index);
    EXPECT_FALSE(fader().sceneEnding);
    int reports = 0;
    for (const auto& line : flow_.device().log().lines()) {
        reports += line.text == "no screen with build index 7" ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);

    fader().EndScene(Screens::satelliteList.index);
    flow_.framesUntil([this] { return screenJustLoaded(); }, 5);
    EXPECT_EQ(runtime().activeScreenIndex(), Screens::satelliteList.index);
}

TEST_F(ScreenFlowTest, SplashShownAgainKeepsOneStateHolderAndLoadsTheMainScreen) {
    mainScreenIdle();
    ParametreScript::zoom = 17;
    runtime().loadScreen(Screens::splash.index);
    flow_.framesUntil([] { return true; }, 1);
    ASSERT_EQ(runtime().activeScreenIndex(), Screens::splash.index);

    int holders = 0;
    for (SceneObject* o : runtime().scene().all()) {
        holders += o->get<ParametreScript>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(ParametreScript::zoom, 17);
    EXPECT_GT(bootToMainScreen(), 0);
}

TEST(SplashScenario, BootsToTheMainScreen) {
    test::FlowSession flow;
    std::ifstream file(test::packagedResources() / "scenarios" / "splash.txt");
    ASSERT_TRUE(file) << "no splash scenario";
    std::ostringstream script;
    script << file.rdbuf();

    ScenarioRunner runner(flow.session(), flow.device(), flow.folder() / "shots",
                          [](const std::filesystem::path&) { return std::string(); });
    std::ostringstream out;
    EXPECT_EQ(runner.run(script.str(), out), 0) << out.str();
}

} // namespace
} // namespace dovrel
