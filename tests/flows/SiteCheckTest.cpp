// The site check screen on the simulated phone, with the packaged layout: its texts, the
// no-gyroscope alert, the sensors it warms up, play/pause and its ways out.
#include "FlowSession.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "runtime/AnimationPlayer.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "skyview/RAAnimationScript.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// Each test starts on the main screen, sets up language or sensors, then calls open(). The
// accessors search the scene on every call, so they follow a reload; a reference kept from before
// open() does not.
class SiteCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(flow_.framesUntil(
                      [this] { return runtime().activeScreenIndex() == Screens::main.index; }, 600),
                  0);
    }
    Runtime& runtime() { return flow_.runtime(); }
    SimPhone& phone() { return flow_.device().phone(); }
    // The step after the request lets the screen become active and run its first frame. The
    // function returns void because ASSERT_EQ requires it.
    void open() {
        runtime().loadScreen(Screens::siteCheck.index);
        runtime().step();
        ASSERT_EQ(runtime().activeScreenIndex(), Screens::siteCheck.index);
    }
    RAAnimationScript& screen() { return *flow_.find("Canvas")->get<RAAnimationScript>(); }
    AnimationPlayer& animation() { return *flow_.find("Phone")->get<AnimationPlayer>(); }
    SceneFadeInOut2& fader() {
        return *runtime().scene().findWithTag("Fader")->get<SceneFadeInOut2>();
    }
    // Goes through the table in the current language, so expectations don't repeat its wording.
    std::string text(const std::string& key) {
        return ParametreScript::getString(runtime().services(), key);
    }

    test::FlowSession flow_;
};

TEST_F(SiteCheckTest, TextsComeFromTheTableOutsideFrench) {
    open();
    RAAnimationScript& s = screen();
    EXPECT_EQ(s.TitleTextEmplacement->text, text("Emplacement"));
    EXPECT_EQ(s.m_SubTitle->text, text("Absencedobstacles"));
    // The keys count from 1: m_Text[0] is compared with ConsigneRA1.
    for (std::size_t i = 0; i < s.m_Text.size(); ++i) {
        EXPECT_EQ(s.m_Text[i]->text, text("ConsigneRA" + std::to_string(i + 1))) << i + 1;
    }
    EXPECT_EQ(s.m_CommencerText->text, text("Commencer"));
    EXPECT_FALSE(s.m_CanvasAlert->activeSelf());
}

TEST_F(SiteCheckTest, FrenchKeepsTheLayoutsTexts) {
    ParametreScript::language = "Fr";
    open();
    // Literals, because these expectations are the layout's own wording and not the table's.
    EXPECT_EQ(screen().m_SubTitle->text, "Vérifiez l'absence d'obstacles");
    EXPECT_EQ(screen().m_CommencerText->text, "Commencer");
}

TEST_F(SiteCheckTest, WithoutAGyroscopeTheAlertShowsFromTheFirstFrameInEveryLanguage) {
    phone().gyroscope().setPresent(false);
    for (const char* language : {"En", "Fr"}) {
        ParametreScript::language = language;
        ParametreScript::lang.reset(); // as a process started in the language
        open();
        EXPECT_TRUE(screen().m_CanvasAlert->activeSelf()) << language;
        EXPECT_EQ(screen().m_AlertCanvasText->text, text("Sansgyroscopevous")) << language;
        // A fixed word per language is needed as well: the comparison with text() would still hold
        // if both sides came from the wrong language's table.
        EXPECT_NE(screen().m_AlertCanvasText->text.find(language == std::string("Fr") ? "Sans"
                                                                                      : "Without"),
                  std::string::npos)
            << language;
        screen().CloseAlerte();
        EXPECT_FALSE(screen().m_CanvasAlert->activeSelf()) << language;
    }
    // Both rounds use the same phone, so this covers the two loads together.
    EXPECT_FALSE(phone().compass().enabled()) << "no sensor is warmed up without a gyroscope";
}

TEST_F(SiteCheckTest, WithAGyroscopeTheSensorsAreWarmedUp) {
    // Set before open(), and far longer than its single step, so the location service is still
    // initialising when its status is read.
    phone().location().setInitialisingTime(5.0f);
    open();
    EXPECT_TRUE(phone().compass().enabled());
    EXPECT_TRUE(phone().gyroscope().enabled());
    EXPECT_EQ(phone().location().status(), LocationStatus::Initializing);
}

TEST_F(SiteCheckTest, PlayPausePausesResumesAndReplaysAtTheEnd) {
    open();
    runtime().runFor(1.0);
    const float before = animation().normalizedTime();
    ASSERT_GT(before, 0.0f);
    screen().PlayPause();
    runtime().runFor(1.0);
    EXPECT_FLOAT_EQ(animation().normalizedTime(), before) << "paused";
    screen().PlayPause();
    runtime().runFor(1.0);
    EXPECT_GT(animation().normalizedTime(), before) << "resumed";
    // Long enough to reach the end, where the time stays at 1 instead of wrapping round; the next
    // press therefore finds a finished animation.
    runtime().runFor(10.0);
    ASSERT_FLOAT_EQ(animation().normalizedTime(), 1.0f);
    screen().PlayPause();
    // Read before any further step, so the rewind must happen inside PlayPause() and the value is
    // exactly 0.
    EXPECT_EQ(animation().normalizedTime(), 0.0f) << "played again";
    runtime().runFor(0.5);
    EXPECT_GT(animation().normalizedTime(), 0.0f);
}

TEST_F(SiteCheckTest, ButtonsAndBackKeyLeadWhereTheInstallationGoes) {
    struct Row {
        const char* name;
        void (RAAnimationScript::*press)();
        int target;
        int toolToLoad;
    };
    const std::vector<Row> rows{
        {"Commencer", &RAAnimationScript::CommencerPressed, Screens::skyView.index, 0},
        {"Next", &RAAnimationScript::NextBtnPressed, Screens::tools.index, 1},
        {"Back", &RAAnimationScript::BackBtnPressed, Screens::main.index, 0},
    };
    for (const Row& row : rows) {
        // The value is static and outlives a screen load: without the reset, the 1 left by Next
        // would still be there in the Back row.
        ParametreScript::toolToLoad = 0;
        open();
        // Outlasts the fade-in of about two seconds, so the press starts its fade-out from a clear
        // screen.
        runtime().runFor(2.5);
        (screen().*row.press)();
        // Only the start and target of the fade are checked; the next open() replaces the screen
        // before the fade has run.
        EXPECT_TRUE(fader().sceneEnding) << row.name;
        EXPECT_EQ(fader().levelToLoad, row.target) << row.name;
        EXPECT_EQ(ParametreScript::toolToLoad, row.toolToLoad) << row.name;
    }
    open();
    runtime().runFor(2.5);
    // Unlike the handlers called directly above, the key needs a frame to be noticed, hence the
    // step before the check.
    phone().input().pressBack();
    runtime().step();
    EXPECT_EQ(fader().levelToLoad, Screens::main.index);
}

} // namespace
} // namespace dovrel
