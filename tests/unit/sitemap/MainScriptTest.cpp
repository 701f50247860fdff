/*
 * Checks the main screen's script: its texts in four languages, the satellite line and angles, the
 * information and help panels, and where the buttons lead. A test builds a MainScreen, writes the
 * preferences and static flags that stand for the device's past use, then starts the screen and
 * calls the script or map directly. Results are read from labels, active objects, stored
 * preferences and the fader. The flags in ParametreScript are shared by the whole process, and
 * building or destroying a MainScreen resets them.
 */
#include "sitemap/MainScript.hpp"

#include "MainScreen.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "runtime/Button.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"

#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

using test::MainScreen;

// Needs a started screen, because objects are looked up in the running scene.
MainScript& mainScript(MainScreen& screen) {
    return *screen.object("Canvas").get<MainScript>();
}
std::string text(MainScreen& screen, const std::string& object) {
    return screen.object(object).get<Label>()->text;
}
// Stores a choice as an earlier session would have left it, so the callers run it before start.
// The longitude goes with its side as a separate text: 19.2 and E.
void chooseSatellite(Preferences& preferences, const char* name, float longitude,
                     const char* side) {
    preferences.setString(PreferenceKeys::satName, name);
    preferences.setFloat(PreferenceKeys::satLongitude, longitude);
    preferences.setString(PreferenceKeys::satEW, side);
}
// Whether the screen was asked to load index in the last frame: it is shown, or, where its
// layout is not packaged yet, its absence was logged.
bool loadedOrMissing(MainScreen& screen, int index) {
    if (screen.runtime().activeScreenIndex() == index) {
        return true;
    }
    // Must match the logged wording exactly. The whole log is searched, so a load that failed some
    // frames ago is still found.
    const std::string missing = "no screen with build index " + std::to_string(index);
    for (const auto& line : screen.device().log().lines()) {
        if (line.text == missing) {
            return true;
        }
    }
    return false;
}
// The build index the fader is taking the screen to, or -1 when no fade-out runs.
int fadingTo(MainScreen& screen) {
    const auto* fader = screen.object("Fader").get<SceneFadeInOut2>();
    // levelToLoad counts only while the screen is fading out, so sceneEnding is tested first.
    return fader->sceneEnding ? fader->levelToLoad : -1;
}

struct LanguageCase {
    const char* language;
    const char* title;
    const char* tools;
    // The expected beginning of the captions text, not the whole of it.
    const char* captions;
    const char* satelliteButton;
    const char* infoCaption;
};

class MainScreenLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(MainScreenLanguageTest, LabelsTakeTheLanguagesTexts) {
    const LanguageCase& c = GetParam();
    // The language goes in through the constructor, because it must be set before the screen loads
    // and fills its labels.
    MainScreen screen(c.language);
    screen.start();
    EXPECT_EQ(text(screen, "TitleText"), c.title);
    EXPECT_EQ(text(screen, "ToolsText"), c.tools);
    EXPECT_EQ(text(screen, "SatInfoText"), c.satelliteButton);
    EXPECT_EQ(screen.object("SatInfoCaption").getInChildren<Label>()->text, c.infoCaption);
    screen.object("SatInfos").setActive(true);
    // Cuts the label to the length of the expected text before comparing: for Fr, the first six
    // characters must be Azimut.
    EXPECT_EQ(text(screen, "Captions").substr(0, std::string(c.captions).size()), c.captions);
    // Every label the screen sets from a key has a text.
    MainScript& script = mainScript(screen);
    for (const Label* label :
         {script.m_SubTitleText, script.m_InstallationText, script.m_CommentSat,
          script.m_CommentMarker, script.m_CommentGPS, script.m_CommentChooseSat,
          script.m_AfficherReglage, script.m_MessageGPS, script.m_CommentNextText,
          script.m_VersionText, script.m_versionTextLater, script.m_InternetText}) {
        EXPECT_FALSE(label->text.empty());
        // A run of seven question marks in a label also counts as a missing text. The object's
        // name is printed to show which label failed.
        EXPECT_EQ(label->text.find("???????"), std::string::npos) << label->object().name();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MainScreenLanguageTest,
    ::testing::Values(LanguageCase{"Fr", "Localisation", "Outils", "Azimut", "Satellite",
                                   "Détails"},
                      LanguageCase{"En", "Location", "Tools", "Azimuth", "Satellite", "Details"},
                      LanguageCase{"Es", "Ubicación", "Herramientas", "", "Satélite", "Detalles"},
                      LanguageCase{"Po", "Localização", "Ferramentas", "", "Satélite", "Detalhes"}),
    [](const auto& info) { return std::string(info.param.language); });

TEST(MainScriptTest, TheSatelliteLineShowsTheChosenSatellite) {
    MainScreen screen;
    chooseSatellite(screen.preferences(), "N1", 19.2f, "E");
    screen.start();
    // The spaces before and after the name are part of the expected text.
    EXPECT_EQ(text(screen, "SatInfoText"), "  N1  19.2 E");
}

// Under the satellite's line its three angles from the site, following the site as it moves;
// without a satellite, the hint to choose one and an installation button that looks disabled.
TEST(MainScriptTest, TheAnglesStayUnderTheSatelliteLineAndFollowTheSite) {
    MainScreen chosen;
    chooseSatellite(chosen.preferences(), "N1", 19.2f, "E");
    chosen.start();
    EXPECT_EQ(text(chosen, "SatAnglesText"), "Az 158.02°  El 31.61°  Skew -14.25°");
    // Moves the site by writing the shared state, with no call to the map. One frame must be
    // enough for the line to follow.
    ParametreScript::centerLocation->latitude = 45.0;
    chosen.step();
    EXPECT_EQ(text(chosen, "SatAnglesText").substr(0, 3), "Az ");
    EXPECT_NE(text(chosen, "SatAnglesText"), "Az 158.02°  El 31.61°  Skew -14.25°");
    // A copy, taken now because the second screen below resets the state that both share. The
    // first screen is not stepped again after that.
    const Color readyFill = chosen.object("InstallationButton").get<Image>()->color;

    MainScreen none;
    none.start();
    EXPECT_EQ(text(none, "SatAnglesText"), "Tap to choose the satellite");
    EXPECT_NE(none.object("InstallationButton").get<Image>()->color, readyFill);
    EXPECT_LT(none.object("InstallationText").get<Label>()->color.a, 1.0f);
    EXPECT_TRUE(none.object("InstallationButton").get<Button>()->interactable)
        << "a tap still tells why it waits";
}

TEST(MainScriptTest, WithoutASatelliteTheLineAndTheButtonStayAsConfigured) {
    MainScreen screen;
    screen.start();
    EXPECT_EQ(text(screen, "SatInfoText"), "Satellite");
    // White is the colour without a satellite; the information panel test expects green with one.
    EXPECT_EQ(screen.map().satInfoBtn->normalColor, Color::white());
    EXPECT_TRUE(screen.shown("Help")); // no satellite was ever chosen on this device
    EXPECT_TRUE(ParametreScript::canvasHelpAlreadyShown);
    EXPECT_TRUE(screen.device().phone().system().screenKeptAwake());
}

TEST(MainScriptTest, TheInformationPanelShowsTheSiteTheSatelliteAndTheAngles) {
    MainScreen screen;
    chooseSatellite(screen.preferences(), "N1", 19.2f, "E");
    // With the list marked as visited, and a satellite chosen, the help does not open by itself at
    // the start.
    ParametreScript::isListSceneVisited = true;
    screen.start();
    EXPECT_EQ(screen.map().satInfoBtn->normalColor, (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(screen.shown("Help"));
    screen.map().ShowSatInfos();
    EXPECT_TRUE(screen.shown("SatInfos"));
    EXPECT_EQ(text(screen, "Position"), "48.858258 , 2.295202");
    EXPECT_EQ(text(screen, "Satellite"), "N1 19.2°E");
    EXPECT_EQ(text(screen, "Elevation"), "31.61°");
    EXPECT_EQ(text(screen, "Azimuth"), "158.02°");
    EXPECT_EQ(text(screen, "Skew"), "-14.25°");
    // Screen y grows upwards, so a larger value means higher on the screen.
    const auto top = [&](const char* name) {
        return screen.runtime().screenRect(screen.object(name)).y;
    };
    EXPECT_GT(top("Azimuth"), top("Elevation")) << "azimuth first, as on every screen";
    EXPECT_GT(top("Elevation"), top("Skew"));
    // Beside the true azimuth, what a hand compass reads on the phone's date (15 January 2027).
    EXPECT_TRUE(screen.shown("Magnetic"));
    // The compass reading is the true azimuth less the easterly declination: 158.02 - 2.1 =
    // 155.92, shown as 155.9. Declination changes with time, so the text depends on the fixed date
    // of the simulated phone.
    EXPECT_EQ(text(screen, "Magnetic"), "Magnetic: 155.9° (declination 2.1° E)");
    // Opening the panel writes this key. The test without a satellite checks that it stays absent
    // when the button opens the help instead.
    EXPECT_EQ(screen.preferences().getFloat(PreferenceKeys::num_CommentSatBrnInfo_show), 100.0f);
    // Shown again after the site moved, it shows the new site.
    screen.map().HideSatInfos();
    ParametreScript::centerLocation->latitude = 45.0;
    screen.map().ShowSatInfos();
    EXPECT_EQ(text(screen, "Position"), "45.000000 , 2.295202");
}

TEST(MainScriptTest, WithoutASatelliteTheInformationButtonTogglesTheHelp) {
    MainScreen screen;
    // Keeps the help closed at the start, so the first press opens it and the second closes it.
    ParametreScript::isListSceneVisited = true;
    screen.start();
    screen.map().ShowSatInfos();
    EXPECT_TRUE(screen.shown("Help"));
    EXPECT_FALSE(screen.shown("SatInfos"));
    screen.map().ShowSatInfos();
    EXPECT_FALSE(screen.shown("Help"));
    EXPECT_FALSE(screen.preferences().hasKey(PreferenceKeys::num_CommentSatBrnInfo_show));
}

// What the tools button (and the back key) do, by what this device has done before.
struct ToolsCase {
    const char* name;
    bool listVisited;
    bool satelliteChosen;
    bool installationStarted;
    const char* shows; // the hint shown, or null when the tools screen loads
};

class ToolsButtonTest : public ::testing::TestWithParam<ToolsCase> {};

TEST_P(ToolsButtonTest, OpensTheToolsOnlyAfterTheInstallationWasStarted) {
    const ToolsCase& c = GetParam();
    // Both ways in must behave alike. A new MainScreen per pass keeps the flags left by the first
    // from reaching the second.
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "tools button");
        MainScreen screen;
        if (c.satelliteChosen) {
            chooseSatellite(screen.preferences(), "N1", 19.2f, "E");
        }
        screen.start();
        ParametreScript::isListSceneVisited = c.listVisited;
        ParametreScript::isRASceneVisited = c.installationStarted;
        // Set to true so that the check below can see the tools button clear it.
        ParametreScript::isInstallation = true;
        if (backKey) {
            // The key press waits in the input queue until a frame reads it, while the direct call
            // in the other branch acts at once.
            screen.device().phone().input().pressBack();
            screen.step();
        } else {
            mainScript(screen).ToolsBtnDown();
        }
        EXPECT_FALSE(screen.shown("Help"));
        if (c.shows == nullptr) {
            EXPECT_FALSE(ParametreScript::isInstallation);
            // Loaded once its pictures are decoded, a few frames later.
            for (int i = 0; i < 10 && !loadedOrMissing(screen, Screens::tools.index); ++i) {
                screen.step();
            }
            EXPECT_TRUE(loadedOrMissing(screen, Screens::tools.index));
        } else {
            EXPECT_TRUE(screen.shown(c.shows));
            // Runs the same ten frames without stopping early, so a load that comes late is caught
            // too.
            for (int i = 0; i < 10; ++i) {
                screen.step();
            }
            EXPECT_FALSE(loadedOrMissing(screen, Screens::tools.index));
        }
    }
}

// The started installation alone opens the tools, even when no satellite is stored now, as the
// last case shows. Without it, the hint depends on the satellite: CommentNext when one is chosen,
// SatChooseHelp when none is.
INSTANTIATE_TEST_SUITE_P(
    History, ToolsButtonTest,
    ::testing::Values(ToolsCase{"FirstRun", false, false, false, "SatChooseHelp"},
                      ToolsCase{"ListSeenNoSatellite", true, false, false, "SatChooseHelp"},
                      ToolsCase{"SatelliteNotInstalled", true, true, false, "CommentNext"},
                      ToolsCase{"Installed", true, true, true, nullptr},
                      ToolsCase{"InstalledBeforeNoSatellite", true, false, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainScriptTest, TheInstallationNeedsASatellite) {
    MainScreen screen;
    screen.start();
    mainScript(screen).StartInstallation();
    EXPECT_TRUE(screen.shown("SatChooseHelp"));
    // The refusal must leave the screen in place: no fade starts, and the installation is not
    // marked as visited.
    EXPECT_EQ(fadingTo(screen), -1);
    EXPECT_FALSE(ParametreScript::isRASceneVisited);
}

TEST(MainScriptTest, TheInstallationRecordsTheMainScreenAndFadesToTheSiteCheck) {
    MainScreen screen;
    chooseSatellite(screen.preferences(), "N1", 19.2f, "E");
    screen.start();
    screen.runFor(2.5); // the fade-in
    mainScript(screen).StartInstallation();
    EXPECT_EQ(ParametreScript::previousLevel, Screens::main.index);
    EXPECT_TRUE(ParametreScript::isInstallation);
    EXPECT_TRUE(ParametreScript::isRASceneVisited);
    EXPECT_EQ(screen.preferences().getInt(PreferenceKeys::isRASceneVisited), 0);
    // The number stored is 0, so the presence of the key is checked as well as its value.
    EXPECT_TRUE(screen.preferences().hasKey(PreferenceKeys::isRASceneVisited));
    EXPECT_EQ(fadingTo(screen), Screens::siteCheck.index);
}

TEST(MainScriptTest, TheSatelliteButtonFadesToTheListToChooseOne) {
    MainScreen screen;
    screen.start();
    screen.runFor(2.5);
    // Cleared first, so the check after the call proves that SelectSatScene set it.
    ParametreScript::isChoosingOneSatScene = false;
    mainScript(screen).SelectSatScene();
    EXPECT_TRUE(ParametreScript::isChoosingOneSatScene);
    EXPECT_EQ(fadingTo(screen), Screens::satelliteList.index);
}

TEST(MainScriptTest, QuittingForgetsTheSatelliteAndStopsTheLocation) {
    MainScreen screen;
    chooseSatellite(screen.preferences(), "N1", 19.2f, "E");
    screen.preferences().setString(PreferenceKeys::favorisSatellitesList, "N1;19.2;E|");
    screen.start();
    screen.runFor(3.0);
    // The service must be in use before quitting, or the final check for Stopped would prove
    // nothing.
    ASSERT_NE(screen.location().status(), LocationStatus::Stopped);
    screen.runtime().quit();
    // One more frame runs after the request to quit, before the results are read.
    screen.step();
    for (const auto key :
         {PreferenceKeys::satName, PreferenceKeys::satLongitude, PreferenceKeys::satEW}) {
        EXPECT_FALSE(screen.preferences().hasKey(key)) << key;
    }
    // Quitting drops the current choice but must keep the user's list of favourites.
    EXPECT_TRUE(screen.preferences().hasKey(PreferenceKeys::favorisSatellitesList));
    EXPECT_EQ(screen.location().status(), LocationStatus::Stopped);
}

} // namespace
} // namespace dovrel
