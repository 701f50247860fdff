/*
 * Checks what the tools and orientation screens show and do once opened: label texts by language,
 * the panel chosen by the routing code, logging, quitting, the compass message and the animation
 * button. Each case starts a fresh ToolsFlow, sets its inputs, opens the screen and reads the
 * result from labels, scene objects, preferences or the simulated phone. Static values in
 * ParametreScript are shared by the whole process, so tests set them after the flow is created, as
 * creating it resets them, and before the screen loads.
 */
#include "ToolsFlow.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/AnimationPlayer.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/AnimationScript.hpp"
#include "tools/ToolsScript.hpp"

#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

// The script sits on the Canvas object of the loaded tools screen, so openTools must have run, and
// the reference holds for that load only.
ToolsScript& toolsScript(test::ToolsFlow& flow) {
    return *flow.shown("Canvas").get<ToolsScript>();
}

TEST(ToolsScreenTest, VersionLabelInEveryLanguage) {
    const struct {
        const char* language;
        float version;
        const char* label;
    } cases[] = {{"En", 2.2f, "Pro V 2.20"},
                 {"Fr", 2.2f, "Pro V 2.20"},
                 {"Es", 3.0f, "Pro V 3.00"},
                 {"Po", 2.5f, "Pro V 2.50"}};
    for (const auto& c : cases) {
        test::ToolsFlow flow(c.language);
        // Has to stand between the two calls: creating the flow resets the process state, and the
        // label is filled while the screen is set up. The label has two decimals, so 2.2 reads
        // "2.20" and 3.0 reads "3.00".
        ParametreScript::version = c.version;
        flow.openTools(ToolToLoad::menu, false);
        EXPECT_EQ(flow.text("VersionText"), c.label) << c.language;
    }
}

// In English every label takes its key's text (the same key twice where two labels share one);
// in French the layout's texts stay.
TEST(ToolsScreenTest, LabelsFollowTheLanguage) {
    const struct {
        // A pointer to the script's member, not to a label: the table is built once, while each
        // language loads its own script with its own labels.
        Label* ToolsScript::*label;
        const char* english;
        const char* french;
    } labels[] = {
        {&ToolsScript::TitleTextOutils, "Tools", "Outils"},
        {&ToolsScript::TextOutilsDock, "Tools", "Outils"},
        {&ToolsScript::TextInstallation, "Installation", "Installation"},
        {&ToolsScript::TextFilAPlomb, "Plumb line", "Fil à plomb"},
        {&ToolsScript::TextSats, "Satellites", "Satellites"},
        {&ToolsScript::TextBoussole, "Compass", "Boussole"},
        {&ToolsScript::TitreVerifSupport, "Mast check", "Vérification du mât"},
        {&ToolsScript::TextCommencer, "Start", "Commencer"},
        {&ToolsScript::TitleTextPolarisation, "Skew", "Polarisation"},
        {&ToolsScript::TitreTournerLaTETE, "Turn the LNB by:", "Tournez la tête LNB de\u00a0:"},
        {&ToolsScript::TitleTextElevation, "Elevation", "Élévation"},
        {&ToolsScript::TitreReglerElevSur,
         "Set the elevation to:", "Réglez l'élévation sur\u00a0:"},
        {&ToolsScript::TitleTextOrientation, "Orientation", "Orientation"},
        {&ToolsScript::TitleTextFilAPlomb, "Plumb line", "Fil à plomb"},
        {&ToolsScript::TitleTextFinalisation, "Summary", "Finalisation"},
        {&ToolsScript::Text3GuideElevAzimPolar,
         "Azimuth:\nElevation:\nSkew:", "Azimut\u00a0:\nÉlévation\u00a0:\nPolarisation\u00a0:"},
        {&ToolsScript::Titre1AffinerLesRegl, "Fine-tune the settings", "Affiner les réglages"},
        {&ToolsScript::TextTerminer, "Finish", "Terminer"},
    };
    for (const char* language : {"En", "Fr"}) {
        test::ToolsFlow flow(language);
        flow.openTools(ToolToLoad::menu, false);
        ToolsScript& tools = toolsScript(flow);
        for (const auto& l : labels) {
            EXPECT_EQ((tools.*l.label)->text, std::string(language) == "En" ? l.english : l.french)
                << language;
        }
    }
}

TEST(ToolsScreenTest, RoutingCodeOpensOnePanelAndIsConsumed) {
    const struct {
        int code;
        const char* panel; // the one panel shown
    } cases[] = {
        {0, "MainCanvas"},
        {ToolToLoad::plumbLine, "FilCanvas"},
        {ToolToLoad::polarisation, "PolarisationCanvas"},
        {ToolToLoad::elevation, "ElevationCanvas"},
        {ToolToLoad::compass, "CompassCanvas"},
        {ToolToLoad::summary, "FinalisationCanvas"},
        {6, "MainCanvas"},
        {-1, "MainCanvas"},
    };
    for (const auto& c : cases) {
        test::ToolsFlow flow;
        flow.openTools(c.code, true);
        // The code is cleared once used; otherwise the next load of the tools screen would open
        // the same panel again.
        EXPECT_EQ(ParametreScript::toolToLoad, 0) << c.code;
        for (const char* panel : {"MainCanvas", "FilCanvas", "PolarisationCanvas",
                                  "ElevationCanvas", "CompassCanvas", "FinalisationCanvas"}) {
            // One comparison covers both sides: the expected panel must be shown and the other
            // five hidden. For the compass code, CompassCanvas must give true and MainCanvas
            // false.
            EXPECT_EQ(flow.isShown(panel), std::string(panel) == c.panel) << c.code << " " << panel;
        }
    }
}

TEST(ToolsScreenTest, SatellitesButtonRecordsTheToolsScreenAndLogsIt) {
    test::ToolsFlow flow;
    flow.openTools(ToolToLoad::menu, false);
    ASSERT_TRUE(flow.tap("SatellitesPressed"));
    // 3 is the build index of the tools screen, recorded so that the next screen knows where the
    // user came from.
    EXPECT_EQ(ParametreScript::previousLevel, 3);
    const auto& lines = flow.device().log().lines();
    ASSERT_FALSE(lines.empty());
    bool found = false;
    for (const auto& line : lines) {
        // The search comes first for a reason: back() may not be called on an empty string, and a
        // line that contains the name is not empty. Other lines may stand before or after the one
        // looked for.
        found = found || (line.text.find("SatellitesPressed") != std::string::npos &&
                          line.text.back() == '3');
    }
    EXPECT_TRUE(found) << "a log line of SatellitesPressed ending with the build index";
}

TEST(ToolsScreenTest, QuitWhileOnAStepForgetsTheSatelliteAndStopsTheLocation) {
    test::ToolsFlow flow;
    flow.choose("Eutelsat 16A", 16.0f, "E");
    flow.openTools(ToolToLoad::compass, true); // the guide starts the location service
    flow.run(3.0);
    // Asserted before quitting, so that the Stopped status below is the work of quit() and not of
    // a service that never ran.
    ASSERT_EQ(flow.phone().location().status(), LocationStatus::Running);
    flow.session().quit();
    // All three keys written by choose() must go, or a later start would find part of a satellite.
    EXPECT_FALSE(flow.preferences().hasKey(PreferenceKeys::satName));
    EXPECT_FALSE(flow.preferences().hasKey(PreferenceKeys::satLongitude));
    EXPECT_FALSE(flow.preferences().hasKey(PreferenceKeys::satEW));
    EXPECT_EQ(flow.phone().location().status(), LocationStatus::Stopped);
}

TEST(OrientationScreenTest, LabelsFollowTheLanguage) {
    for (const char* language : {"En", "Fr"}) {
        test::ToolsFlow flow(language);
        flow.openOrientation(true);
        const bool english = std::string(language) == "En";
        EXPECT_EQ(flow.text("SubTitle"),
                  english ? "Set the azimuth to:" : "Réglez l'azimut sur\u00a0:");
        EXPECT_EQ(flow.text("CommencerText"), english ? "Start" : "Commencer");
        // The French text is one string split over two literals; the no-break space stands before
        // its colon here too.
        EXPECT_EQ(flow.text("Text4"),
                  english ? "A continuous tone means the dish is on target: tighten its bolts."
                          : "Un son continu indique que l'antenne est orientée\u00a0: serrez "
                            "alors ses écrous.");
    }
}

TEST(OrientationScreenTest, ChecksTheCompassAndStartsTheLocation) {
    // Two headings for the two outcomes: exactly 0 counts as no compass reading and brings up the
    // message, while 45 is a real reading and does not.
    for (const float yaw : {0.0f, 45.0f}) {
        test::ToolsFlow flow;
        flow.phone().setPose(yaw, -90.0f, 0.0f);
        flow.openOrientation(true);
        EXPECT_TRUE(flow.phone().compass().enabled());
        // Checked right after the load, when the service may still be starting, so any status but
        // Stopped will do.
        EXPECT_NE(flow.phone().location().status(), LocationStatus::Stopped);
        // The message is not expected at once: the screen gets a little over a second to judge the
        // compass.
        flow.run(1.1);
        EXPECT_EQ(flow.isShown("MessageCompass"), yaw == 0.0f) << yaw;
    }
}

TEST(OrientationScreenTest, PlayPausePausesResumesAndReplays) {
    test::ToolsFlow flow;
    flow.phone().setPose(45.0f, -90.0f, 0.0f); // a compass reading: no message over the screen
    flow.openOrientation(true);
    // The reference stays good for the whole test because no press here changes the screen.
    AnimationPlayer& player = *flow.shown("AnimationDish").get<AnimationPlayer>();
    flow.run(1.0);
    // The clip must be under way but not over, or the pause below would prove nothing.
    ASSERT_GT(player.normalizedTime(), 0.0f);
    ASSERT_LT(player.normalizedTime(), 1.0f);

    ASSERT_TRUE(flow.tap("PlayPause"));
    EXPECT_EQ(player.speed, 0.0f);
    const float paused = player.normalizedTime();
    flow.run(1.0);
    // Exact equality is right here: at speed 0 a second of frames must not move the time at all.
    EXPECT_EQ(player.normalizedTime(), paused);

    ASSERT_TRUE(flow.tap("PlayPause"));
    EXPECT_EQ(player.speed, 1.0f);
    // With the second played before the pause this makes about six seconds, enough to pass the
    // clip's end; the time then stays at 1.
    flow.run(5.0);
    EXPECT_EQ(player.normalizedTime(), 1.0f) << "the clip has ended";

    ASSERT_TRUE(flow.tap("PlayPause"));
    EXPECT_TRUE(player.isPlaying("AimDish"));
    // A third press neither pauses nor resumes, as the clip is over. The limit is 0.1 and not 0 so
    // that frames played since the restart do not fail the test.
    EXPECT_LT(player.normalizedTime(), 0.1f) << "replayed from its start";
}

} // namespace
} // namespace dovrel
