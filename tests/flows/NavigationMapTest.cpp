/*
 * Checks the application's screen changes against a table, one test per row. enter brings a fresh
 * flow to the row's starting screen and sets the ParametreScript values that stand true there; the
 * test then presses the row's control and compares those values, the stored keys and the shown
 * objects at once. Only after that does it run more frames, to see whether and how the target
 * screen is reached. The order matters because a newly loaded screen may consume or change the
 * very values being compared, such as the tools screen's routing code.
 */
#include "ToolsFlow.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/SceneObject.hpp"
#include "skyview/WebcamTextureScript.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {
namespace {

// Every way from one screen to another, as the navigation map lists them: where the user is and
// what stands true there, the control pressed (a button's operation or the back key), the
// values set on the way, and how the target is reached.

constexpr const char* backKey = "back key";
// Not a control to press: the test recognises this text and lets time run instead.
constexpr const char* loadTimePassed = "loadTime passed";
// previousLevel before the control, where the row does not set it: a value no screen sets.
constexpr int untouchedLevel = 42;

// These are the indices that activeScreenIndex and the fader's levelToLoad are compared with. They
// are defined ahead of the table because its rows copy them while it is initialised.
const int splash = Screens::splash.index;
const int mainScreen = Screens::main.index;
const int list = Screens::satelliteList.index;
const int tools = Screens::tools.index;
const int skyView = Screens::skyView.index;
const int orientation = Screens::orientation.index;
const int siteCheck = Screens::siteCheck.index;
const int signal = Screens::signal.index;

// The screen entered and what stands true on it before the control.
struct From {
    int screen;
    // Read only when screen is tools; enter ignores it for the other screens.
    int panel = ToolToLoad::menu; // on the tools screen
    bool installation = false;
    // When true, enter chooses Astra 1KR at 19.2° E before the screen opens; when false, it makes
    // no choice at all.
    bool satelliteChosen = true;
    bool choosingOne = true;
    // enter sets this flag and the next in ParametreScript without storing their preference keys,
    // so a key found after the press was stored by the control.
    bool listVisited = true;
    bool installationVisited = true;
    // Given where the way back depends on it, as on the sky view: with tools here, its Back button
    // must lead to the tools menu. Left out, enter writes untouchedLevel, so that an unexpected
    // write by the control shows up.
    std::optional<int> previousLevel = std::nullopt;
    bool exitConfirmationShown = false; // on the tools menu
    // On the list: the site moved to the far side of the Earth once the buttons stand, so that
    // the satellites listed lie below its horizon (no control moves the site there).
    bool siteMovedAway = false;
};

// Selects the checks made after the press. Fade and Load both end on the target screen; the
// fader's sceneEnding tells them apart, true for the first and false for the second.
enum class Way {
    Fade,     // EndScene with the target, then its load
    Load,     // the screen loader, without a fade
    Stay,     // no screen change
    Quit,     // the application quits
    Deferred, // the splash screen's asynchronous load
};

// The values the row sets; a value not given must stay as it was.
struct Sets {
    // The values are optional because 0 and false are real expectations: plumb back during an
    // installation sets previousLevel to 0, which must differ from not setting it. The fallback of
    // 0 here rests on enter having checked that the code was consumed.
    std::optional<int> toolToLoad = std::nullopt; // else stays 0
    std::optional<int> previousLevel = std::nullopt;
    std::optional<bool> installation = std::nullopt;
    std::optional<bool> choosingOne = std::nullopt;
    // enter sets this flag to true on the way in, so a row that leaves it out expects true, and a
    // row with false proves that the control cleared it.
    std::optional<bool> comingBackFromList = std::nullopt;
    // An empty list is a claim too: the favourites key must then be absent after the press.
    std::vector<std::string_view> keys = {}; // stored afterwards
    bool installationVisited = false;        // the flag and its key, on the first start
    bool listVisited = false;                // the flag and its key, on the first choice
    // Looked up on the sky view's Background object, so it fits only rows that start there.
    bool cameraStopped = false;
    const char* shown = nullptr;  // an object shown afterwards
    const char* hidden = nullptr; // an object hidden afterwards
};

// One way between screens. The name labels the test, from and control say what to do, and sets,
// way and target say what must follow.
struct Row {
    const char* name;
    From from;
    const char* control; // an operation, backKey or loadTimePassed
    Sets sets;
    Way way;
    // Compared for Fade, Load and Deferred only; Stay and Quit rows leave it out, as they load no
    // screen.
    int target = -1;
};

// GoogleTest prints a parameter through this operator, found because it stands in Row's namespace;
// without it a failure would show the row's raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.name;
}

using PK = PreferenceKeys;
// What a choice on the list stores: the chosen satellite and the default favourites.
const std::vector<std::string_view> choiceKeys{PK::satName, PK::satLongitude, PK::satEW,
                                               PK::favorisSatellitesList};

// Fields left out keep the defaults of From and Sets. The short form goes by position: {tools,
// ToolToLoad::plumbLine, true} gives screen, panel and installation, so reordering the fields of
// From would silently change such rows. choiceKeys must stay defined above this table, because a
// row copies it during initialisation and objects in one source file are initialised in order of
// definition.
const Row rows[] = {
    // The splash screen.
    {"splash load time", {splash}, loadTimePassed, {}, Way::Deferred, mainScreen},

    // The main screen.
    {"main satellite button",
     {.screen = mainScreen, .choosingOne = false},
     "SelectSatScene",
     {.choosingOne = true},
     Way::Fade,
     list},
    {"main installation button",
     {.screen = mainScreen, .installationVisited = false},
     "StartInstallation",
     {.previousLevel = mainScreen, .installation = true, .installationVisited = true},
     Way::Fade,
     siteCheck},
    {"main installation button, no satellite",
     {.screen = mainScreen, .satelliteChosen = false},
     "StartInstallation",
     {.shown = "SatChooseHelp"},
     Way::Stay},
    {"main tools button",
     {.screen = mainScreen, .installation = true},
     "ToolsBtnDown",
     {.installation = false},
     Way::Load,
     tools},
    {"main back key",
     {.screen = mainScreen, .installation = true},
     backKey,
     {.installation = false},
     Way::Load,
     tools},
    {"main tools button, visited without a satellite now",
     {.screen = mainScreen, .installation = true, .satelliteChosen = false},
     "ToolsBtnDown",
     {.installation = false},
     Way::Load,
     tools},
    {"main tools button, list never visited",
     {.screen = mainScreen, .listVisited = false},
     "ToolsBtnDown",
     {.shown = "SatChooseHelp"},
     Way::Stay},
    {"main back key, list never visited",
     {.screen = mainScreen, .listVisited = false},
     backKey,
     {.shown = "SatChooseHelp"},
     Way::Stay},
    {"main tools button, installation never started",
     {.screen = mainScreen, .installationVisited = false},
     "ToolsBtnDown",
     {.shown = "CommentNext"},
     Way::Stay},

    // The satellite list.
    {"list back, choosing", {list}, "Retour", {}, Way::Fade, mainScreen},
    {"list back key, choosing", {list}, backKey, {}, Way::Fade, mainScreen},
    {"list back, favourites",
     {.screen = list, .choosingOne = false},
     "Retour",
     {.keys = {PK::favorisSatellitesList}},
     Way::Fade,
     skyView},
    {"list back key, favourites",
     {.screen = list, .choosingOne = false},
     backKey,
     {.keys = {PK::favorisSatellitesList}},
     Way::Fade,
     skyView},
    {"list satellite, first choice",
     {.screen = list, .satelliteChosen = false, .listVisited = false},
     "SelectSat",
     {.keys = choiceKeys, .listVisited = true},
     Way::Load,
     mainScreen},
    {"list satellite below the horizon",
     {.screen = list, .satelliteChosen = false, .listVisited = false, .siteMovedAway = true},
     "SelectSat",
     {.shown = "SatInvisibleMessage"},
     Way::Stay},

    // The tools menu.
    {"menu plumb line",
     {tools},
     "FilAPlombPressed",
     {.toolToLoad = ToolToLoad::plumbLine},
     Way::Fade,
     tools},
    {"menu compass",
     {tools},
     "CompassPressed",
     {.toolToLoad = ToolToLoad::compass},
     Way::Fade,
     tools},
    {"menu satellites", {tools}, "SatellitesPressed", {.previousLevel = tools}, Way::Fade, skyView},
    {"menu signal", {tools}, "SignalPressed", {}, Way::Fade, signal},
    {"menu installation", {tools}, "InstallBtnDown", {}, Way::Load, mainScreen},
    {"menu back key shows the exit confirmation",
     {tools},
     backKey,
     {.shown = "ExitMessage"},
     Way::Stay},
    {"menu back key hides the exit confirmation",
     {.screen = tools, .exitConfirmationShown = true},
     backKey,
     {.hidden = "ExitMessage"},
     Way::Stay},
    {"menu exit confirmed",
     {.screen = tools, .exitConfirmationShown = true},
     "ExitConfirmPressed",
     {.hidden = "ExitMessage"},
     Way::Quit},

    // The plumb line.
    {"plumb next",
     {tools, ToolToLoad::plumbLine, true},
     "NextBtnPressed",
     {.toolToLoad = ToolToLoad::polarisation},
     Way::Fade,
     tools},
    {"plumb back, installation",
     {tools, ToolToLoad::plumbLine, true},
     "BackBtnPressed",
     {.previousLevel = 0},
     Way::Fade,
     siteCheck},
    {"plumb back, tool",
     {tools, ToolToLoad::plumbLine, false},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::menu},
     Way::Fade,
     tools},
    {"plumb back key, installation",
     {tools, ToolToLoad::plumbLine, true},
     backKey,
     {},
     Way::Fade,
     mainScreen},
    {"plumb back key, tool",
     {tools, ToolToLoad::plumbLine, false},
     backKey,
     {.toolToLoad = ToolToLoad::menu},
     Way::Fade,
     tools},

    // The polarisation step.
    {"polarisation next",
     {tools, ToolToLoad::polarisation, true},
     "NextBtnPressed",
     {.toolToLoad = ToolToLoad::elevation},
     Way::Fade,
     tools},
    {"polarisation back",
     {tools, ToolToLoad::polarisation, true},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::plumbLine},
     Way::Fade,
     tools},
    {"polarisation back key",
     {tools, ToolToLoad::polarisation, true},
     backKey,
     {},
     Way::Fade,
     mainScreen},

    // The elevation step.
    {"elevation next",
     {tools, ToolToLoad::elevation, true},
     "NextBtnPressed",
     {},
     Way::Fade,
     orientation},
    {"elevation back",
     {tools, ToolToLoad::elevation, true},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::polarisation},
     Way::Fade,
     tools},
    {"elevation back key",
     {tools, ToolToLoad::elevation, true},
     backKey,
     {},
     Way::Fade,
     mainScreen},

    // The compass guide.
    {"compass next", {tools, ToolToLoad::compass, true}, "NextBtnPressed", {}, Way::Fade, signal},
    {"compass back, installation",
     {tools, ToolToLoad::compass, true},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::elevation},
     Way::Fade,
     tools},
    {"compass back, tool",
     {tools, ToolToLoad::compass, false},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::menu},
     Way::Fade,
     tools},
    {"compass back key, installation",
     {tools, ToolToLoad::compass, true},
     backKey,
     {},
     Way::Fade,
     mainScreen},
    {"compass back key, tool",
     {tools, ToolToLoad::compass, false},
     backKey,
     {.toolToLoad = ToolToLoad::menu},
     Way::Fade,
     tools},

    // The signal step.
    {"signal next",
     {.screen = signal, .installation = true},
     "NextBtnPressed",
     {.toolToLoad = ToolToLoad::summary},
     Way::Fade,
     tools},
    {"signal back, installation",
     {.screen = signal, .installation = true},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::compass},
     Way::Fade,
     tools},
    {"signal back, tool",
     {signal},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::menu},
     Way::Fade,
     tools},
    {"signal back key, installation",
     {.screen = signal, .installation = true},
     backKey,
     {},
     Way::Fade,
     mainScreen},
    {"signal back key, tool", {signal}, backKey, {}, Way::Fade, tools},

    // The summary.
    {"summary back, installation",
     {tools, ToolToLoad::summary, true},
     "BackBtnPressed",
     {},
     Way::Fade,
     orientation},
    {"summary back, tool",
     {tools, ToolToLoad::summary, false},
     "BackBtnPressed",
     {.shown = "MainCanvas", .hidden = "FinalisationCanvas"},
     Way::Stay},
    {"summary home",
     {tools, ToolToLoad::summary, true},
     "HomeBtnPressed",
     {},
     Way::Fade,
     mainScreen},
    {"summary back key", {tools, ToolToLoad::summary, true}, backKey, {}, Way::Fade, mainScreen},

    // The sky view: back to the screen it was opened from.
    {"sky view back to the main screen",
     {.screen = skyView, .previousLevel = mainScreen},
     "Back",
     {.comingBackFromList = false, .cameraStopped = true},
     Way::Fade,
     mainScreen},
    {"sky view back to the tools menu",
     {.screen = skyView, .previousLevel = tools},
     "Back",
     {.comingBackFromList = false, .cameraStopped = true},
     Way::Fade,
     tools},
    {"sky view back to the splash screen",
     {.screen = skyView, .previousLevel = 0},
     "Back",
     {.comingBackFromList = false, .cameraStopped = true},
     Way::Fade,
     splash},
    {"sky view back key",
     {.screen = skyView, .previousLevel = mainScreen},
     backKey,
     {.comingBackFromList = false, .cameraStopped = true},
     Way::Fade,
     mainScreen},
    {"sky view favourites",
     {skyView},
     "ChooseSat",
     {.choosingOne = false, .comingBackFromList = true, .cameraStopped = true},
     Way::Fade,
     list},
    {"sky view next",
     {.screen = skyView, .installation = true},
     "Next",
     {.toolToLoad = ToolToLoad::plumbLine, .comingBackFromList = false, .cameraStopped = true},
     Way::Fade,
     tools},

    // The orientation screen.
    {"orientation back, installation",
     {.screen = orientation, .installation = true},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::elevation},
     Way::Fade,
     tools},
    {"orientation back, tool",
     {orientation},
     "BackBtnPressed",
     {.toolToLoad = ToolToLoad::menu},
     Way::Fade,
     tools},
    {"orientation back key, installation",
     {.screen = orientation, .installation = true},
     backKey,
     {.toolToLoad = ToolToLoad::elevation},
     Way::Fade,
     tools},
    {"orientation back key, tool",
     {orientation},
     backKey,
     {.toolToLoad = ToolToLoad::menu},
     Way::Fade,
     tools},
    {"orientation start",
     {.screen = orientation, .installation = true},
     "CommencerPressed",
     {.toolToLoad = ToolToLoad::compass},
     Way::Fade,
     tools},
    {"orientation next",
     {.screen = orientation, .installation = true},
     "NextBtnPressed",
     {.toolToLoad = ToolToLoad::summary},
     Way::Fade,
     tools},

    // The site check.
    {"site check back",
     {.screen = siteCheck, .installation = true},
     "BackBtnPressed",
     {},
     Way::Fade,
     mainScreen},
    {"site check back key",
     {.screen = siteCheck, .installation = true},
     backKey,
     {},
     Way::Fade,
     mainScreen},
    {"site check start",
     {.screen = siteCheck, .installation = true},
     "CommencerPressed",
     {},
     Way::Fade,
     skyView},
    {"site check next",
     {.screen = siteCheck, .installation = true},
     "NextBtnPressed",
     {.toolToLoad = ToolToLoad::plumbLine},
     Way::Fade,
     tools},
};

// Enters the row's screen with what stands true there, past its fade-in and its help.
void enter(test::ToolsFlow& flow, const From& from) {
    Preferences& preferences = flow.preferences();
    // Off north: a heading of exactly 0 reads as no compass, whose message would cover the screen.
    flow.phone().setPose(100.0f, 0.0f, 0.0f);
    // The list rows that expect the satellite's keys to be stored start with satelliteChosen
    // false, so that those keys cannot come from this call.
    if (from.satelliteChosen) {
        flow.choose("Astra 1KR", 19.2f, "E");
    }
    // Removed after the choice above, so that finding the key later means that the control stored
    // it.
    preferences.deleteKey(PK::favorisSatellitesList);
    // These flags are set before the screen is opened, so that it starts up with them already in
    // place.
    ParametreScript::isChoosingOneSatScene = from.choosingOne;
    ParametreScript::isListSceneVisited = from.listVisited;
    ParametreScript::isRASceneVisited = from.installationVisited;
    ParametreScript::isCommingBackFromList = true;
    // For example, the signal button on the tools menu gives no previousLevel in its row: 42 is
    // written here and 42 is expected after the press.
    ParametreScript::previousLevel = from.previousLevel.value_or(untouchedLevel);
    // No frames are run here, because the test itself measures the splash screen's waiting time
    // from the start.
    if (from.screen == splash) {
        return; // the process starts there
    }
    // The tools screen needs a routing code for its panel as well as the installation flag, and
    // openTools takes both; the other screens need only the flag.
    if (from.screen == tools) {
        flow.openTools(from.panel, from.installation);
    } else {
        ParametreScript::isInstallation = from.installation;
        flow.open(from.screen);
    }
    flow.run(2.5); // the fade-in, and the list's buttons one per frame
    // The plumb line's help has to be put away before the panel's own buttons are pressed.
    if (from.screen == tools && from.panel == ToolToLoad::plumbLine) {
        ASSERT_TRUE(flow.tap("HideFilHelp"));
    }
    if (from.siteMovedAway) {
        // The point opposite the starting site of 48.858258, 2.295202: the latitude changes sign
        // and the longitude becomes 2.295202 - 180 = -177.704798.
        ParametreScript::centerLocation->latitude = -48.858258;
        ParametreScript::centerLocation->longitude = -177.704798;
    }
    // The back key itself brings the message up, so the row's own back key is the second press and
    // must hide it.
    if (from.exitConfirmationShown) {
        flow.backKey();
        ASSERT_TRUE(flow.isShown("ExitMessage"));
    }
    // The test expects 0 wherever a row sets no toolToLoad. A code left over from opening the
    // panel would look like one set by the control.
    ASSERT_EQ(ParametreScript::toolToLoad, 0) << "the tools screen consumes its routing code";
}

// Runs frames until a screen is loaded (the same one again included); its build index, or -1.
int loadedWithin(test::ToolsFlow& flow, int frames) {
    // The clock reads exactly 0 only in the frame that loads a screen, so it is checked after each
    // step. This also catches a load of the screen already active, such as plumb line to
    // polarisation, both on the tools screen, where the index stays the same.
    for (int i = 0; i < frames; ++i) {
        flow.runtime().step();
        // Quitting gives -1, just like running out of frames, so a caller that must tell them
        // apart has to ask finished itself.
        if (flow.runtime().finished()) {
            return -1;
        }
        if (flow.runtime().clock().timeSinceScreenLoaded() == 0.0) {
            return flow.runtime().activeScreenIndex();
        }
    }
    return -1;
}

class NavigationMapTest : public ::testing::TestWithParam<Row> {};

TEST_P(NavigationMapTest, LeadsWhereTheMapSays) {
    const Row& row = GetParam();
    test::ToolsFlow flow;
    // A failed ASSERT inside enter only returns from enter; this wrapper ends the test as well,
    // rather than pressing a control on the wrong screen.
    ASSERT_NO_FATAL_FAILURE(enter(flow, row.from));
    // Read after enter, so that whatever opening the screen did to these flags counts as the state
    // before the press.
    const bool installationVisitedBefore = ParametreScript::isRASceneVisited;
    const bool listVisitedBefore = ParametreScript::isListSceneVisited;
    const bool installationBefore = ParametreScript::isInstallation;
    const bool choosingOneBefore = ParametreScript::isChoosingOneSatScene;

    // A std::string, so that the comparisons below are of text and not of pointers.
    const std::string control = row.control;
    if (control == loadTimePassed) {
        // The screen must still be the splash after 2.4 seconds; the Deferred case below then
        // allows 20 more frames for the load.
        flow.run(2.4);
        EXPECT_EQ(flow.runtime().activeScreenIndex(), splash) << "loaded before loadTime";
    } else if (control == backKey) {
        flow.backKey();
    } else {
        ASSERT_TRUE(flow.tap(control)) << "no shown button for " << control;
    }

    const Sets& s = row.sets;
    // Compared before the frames below run: on a way to the tools screen, loading it sets the code
    // back to 0.
    EXPECT_EQ(ParametreScript::toolToLoad, s.toolToLoad.value_or(0));
    // The row's new value comes first, then the one it started with, then untouchedLevel. The main
    // installation button expects mainScreen, sky view back to the tools menu still expects tools,
    // and the plumb line's next button expects 42.
    EXPECT_EQ(ParametreScript::previousLevel,
              s.previousLevel.value_or(row.from.previousLevel.value_or(untouchedLevel)));
    EXPECT_EQ(ParametreScript::isInstallation, s.installation.value_or(installationBefore));
    EXPECT_EQ(ParametreScript::isChoosingOneSatScene, s.choosingOne.value_or(choosingOneBefore));
    EXPECT_EQ(ParametreScript::isCommingBackFromList, s.comingBackFromList.value_or(true));
    // The flag may go from false to true but never back. The key is held to the row in both
    // directions: stored if the row says so, and absent otherwise, even when the flag was already
    // true.
    EXPECT_EQ(ParametreScript::isRASceneVisited,
              s.installationVisited || installationVisitedBefore);
    EXPECT_EQ(flow.preferences().hasKey(PK::isRASceneVisited), s.installationVisited);
    EXPECT_EQ(ParametreScript::isListSceneVisited, s.listVisited || listVisitedBefore);
    EXPECT_EQ(flow.preferences().hasKey(PK::isListSceneVisited), s.listVisited);
    for (const std::string_view key : s.keys) {
        EXPECT_TRUE(flow.preferences().hasKey(key)) << key;
    }
    if (s.keys.empty()) {
        EXPECT_FALSE(flow.preferences().hasKey(PK::favorisSatellitesList));
    }
    // Checked while the sky view is still the active screen and its Background can be found; the
    // fade to the next screen has yet to finish.
    if (s.cameraStopped) {
        EXPECT_EQ(flow.shown("Background").get<WebcamTextureScript>()->webcamTexture, nullptr);
    }
    if (s.shown != nullptr) {
        EXPECT_TRUE(flow.isShown(s.shown)) << s.shown;
    }
    if (s.hidden != nullptr) {
        EXPECT_FALSE(flow.isShown(s.hidden)) << s.hidden;
    }

    switch (row.way) {
    case Way::Fade:
        // The fade must already be under way with the right target; then the first screen loaded
        // within 400 frames must be that target.
        EXPECT_TRUE(flow.fader().sceneEnding);
        EXPECT_EQ(flow.fader().levelToLoad, row.target);
        EXPECT_EQ(loadedWithin(flow, 400), row.target);
        break;
    case Way::Load:
        // The loader runs once the target's pictures are decoded, a few frames after the press;
        // no fade-out ever starts.
        EXPECT_FALSE(flow.fader().sceneEnding);
        // Watching the index is enough here, since each Load row leads to a screen other than the
        // one it starts on.
        for (int i = 0; i < 10 && flow.runtime().activeScreenIndex() != row.target; ++i) {
            flow.runtime().step();
        }
        EXPECT_EQ(flow.runtime().activeScreenIndex(), row.target);
        break;
    case Way::Stay:
        EXPECT_FALSE(flow.fader().sceneEnding);
        // Over 240 frames no screen may load, not even the same one again, which the index check
        // below could not show by itself.
        EXPECT_EQ(loadedWithin(flow, 240), -1);
        EXPECT_EQ(flow.runtime().activeScreenIndex(), row.from.screen);
        break;
    case Way::Quit:
        // Asked without running further frames: the press on the confirmation must have ended the
        // application already.
        EXPECT_TRUE(flow.runtime().finished());
        break;
    case Way::Deferred:
        EXPECT_EQ(loadedWithin(flow, 20), row.target);
        break;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique.
// "plumb back, tool" becomes "plumb_back__tool", so two rows must differ in more than spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, NavigationMapTest, ::testing::ValuesIn(rows), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    return name;
});

} // namespace
} // namespace dovrel
