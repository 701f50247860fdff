/*
 * Checks where each button and the back key lead on the tools, orientation and signal screens,
 * inside and outside the installation. A table gives the starting place, the press, the fade's
 * target and the routing values expected after it; one parameterised test plays every row in a
 * fresh process. Routing works in two parts: the press stores toolToLoad and starts a fade to a
 * screen, and when that screen is the tools screen it opens the panel the code names and clears
 * the code. Separate tests cover moves without a fade and the parts that are hidden outside the
 * installation.
 */
#include "ToolsFlow.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace dovrel {
namespace {

// Shares the code field with the tools screen's panel codes, so it must stay different from all
// the values of ToolToLoad used in the rows.
constexpr int orientationScreen = -1; // a row that starts on the orientation screen
constexpr int signalScreen = -2;      // a row that starts on the signal step
constexpr int noFade = -1;

// One row of the installation sequence: where the user is, what they press, and where the
// screen leads with the routing values it set on the way.
struct SequenceRow {
    const char* name;
    int code; // the tools screen's routing code of the panel, orientationScreen or signalScreen
    bool installation;
    const char* operation; // a button's operation, or null for the back key
    // A build index. The tools screen can be its own target: its panels change by loading it again
    // with another code.
    int fadeTo;            // the fade's target, or noFade
    // ToolToLoad::menu is also the expected value when the target is not the tools screen and no
    // panel is asked for.
    int toolToLoad;        // after the press
    // Left out where the press must not touch previousLevel; the test then expects the marker it
    // stored beforehand.
    std::optional<int> previousLevel = std::nullopt;
};

// GoogleTest finds this operator when it prints a parameter; without it a failing row would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const SequenceRow& row) {
    return out << row.name;
}

const int tools = Screens::tools.index;
const int mainScreen = Screens::main.index;

// Following the next buttons gives the guide's order: plumb line, polarisation, elevation,
// orientation screen, compass, signal, summary. From the orientation screen, CommencerPressed
// leads to the compass while NextBtnPressed goes straight to the summary. The back button returns
// one step during the installation, but from the summary it goes to the orientation screen. The
// back key mostly leaves for the main screen during the installation; on the orientation screen it
// returns to the elevation panel instead. Outside, several panels return to the menu, but
// polarisation and the summary go to the main screen.
const SequenceRow rows[] = {
    {"plumb next", ToolToLoad::plumbLine, true, "NextBtnPressed", tools, ToolToLoad::polarisation},
    {"plumb back during", ToolToLoad::plumbLine, true, "BackBtnPressed", Screens::siteCheck.index,
     ToolToLoad::menu, 0},
    {"plumb back outside", ToolToLoad::plumbLine, false, "BackBtnPressed", tools, ToolToLoad::menu},
    {"plumb key during", ToolToLoad::plumbLine, true, nullptr, mainScreen, ToolToLoad::menu},
    {"plumb key outside", ToolToLoad::plumbLine, false, nullptr, tools, ToolToLoad::menu},
    {"polarisation next", ToolToLoad::polarisation, true, "NextBtnPressed", tools,
     ToolToLoad::elevation},
    {"polarisation back", ToolToLoad::polarisation, true, "BackBtnPressed", tools,
     ToolToLoad::plumbLine},
    {"polarisation key", ToolToLoad::polarisation, true, nullptr, mainScreen, ToolToLoad::menu},
    {"polarisation key outside", ToolToLoad::polarisation, false, nullptr, mainScreen,
     ToolToLoad::menu},
    {"elevation next", ToolToLoad::elevation, true, "NextBtnPressed", Screens::orientation.index,
     ToolToLoad::menu},
    {"elevation back", ToolToLoad::elevation, true, "BackBtnPressed", tools,
     ToolToLoad::polarisation},
    {"elevation key", ToolToLoad::elevation, true, nullptr, mainScreen, ToolToLoad::menu},
    {"compass next", ToolToLoad::compass, true, "NextBtnPressed", Screens::signal.index,
     ToolToLoad::menu},
    {"signal next", signalScreen, true, "NextBtnPressed", tools, ToolToLoad::summary},
    {"signal back during", signalScreen, true, "BackBtnPressed", tools, ToolToLoad::compass},
    {"signal back outside", signalScreen, false, "BackBtnPressed", tools, ToolToLoad::menu},
    {"signal key during", signalScreen, true, nullptr, mainScreen, ToolToLoad::menu},
    {"signal key outside", signalScreen, false, nullptr, tools, ToolToLoad::menu},
    {"menu signal", ToolToLoad::menu, false, "SignalPressed", Screens::signal.index,
     ToolToLoad::menu},
    {"compass back during", ToolToLoad::compass, true, "BackBtnPressed", tools,
     ToolToLoad::elevation},
    {"compass back outside", ToolToLoad::compass, false, "BackBtnPressed", tools, ToolToLoad::menu},
    {"compass key during", ToolToLoad::compass, true, nullptr, mainScreen, ToolToLoad::menu},
    {"compass key outside", ToolToLoad::compass, false, nullptr, tools, ToolToLoad::menu},
    {"summary back during", ToolToLoad::summary, true, "BackBtnPressed", Screens::orientation.index,
     ToolToLoad::menu},
    {"summary home", ToolToLoad::summary, true, "HomeBtnPressed", mainScreen, ToolToLoad::menu},
    {"summary home outside", ToolToLoad::summary, false, "HomeBtnPressed", mainScreen,
     ToolToLoad::menu},
    {"summary key during", ToolToLoad::summary, true, nullptr, mainScreen, ToolToLoad::menu},
    {"summary key outside", ToolToLoad::summary, false, nullptr, mainScreen, ToolToLoad::menu},
    {"menu plumb line", ToolToLoad::menu, false, "FilAPlombPressed", tools, ToolToLoad::plumbLine},
    {"menu compass", ToolToLoad::menu, false, "CompassPressed", tools, ToolToLoad::compass},
    {"menu satellites", ToolToLoad::menu, false, "SatellitesPressed", Screens::skyView.index,
     ToolToLoad::menu, Screens::tools.index},
    {"orientation start", orientationScreen, true, "CommencerPressed", tools, ToolToLoad::compass},
    {"orientation next", orientationScreen, true, "NextBtnPressed", tools, ToolToLoad::summary},
    {"orientation back during", orientationScreen, true, "BackBtnPressed", tools,
     ToolToLoad::elevation},
    {"orientation back outside", orientationScreen, false, "BackBtnPressed", tools,
     ToolToLoad::menu},
    {"orientation key during", orientationScreen, true, nullptr, tools, ToolToLoad::elevation},
    {"orientation key outside", orientationScreen, false, nullptr, tools, ToolToLoad::menu},
};

class ToolsSequenceTest : public ::testing::TestWithParam<SequenceRow> {};

TEST_P(ToolsSequenceTest, LeadsWhereTheSequenceSays) {
    const SequenceRow& row = GetParam();
    test::ToolsFlow flow;
    // A satellite is stored for every row, so that panels which depend on one open in their normal
    // state.
    flow.choose("Eutelsat 16A", 16.0f, "E");
    if (row.code == orientationScreen) {
        flow.openOrientation(row.installation);
    } else if (row.code == signalScreen) {
        // The signal screen has no opening helper of its own, so the installation flag is set by
        // hand, and before the load as in openTools.
        ParametreScript::isInstallation = row.installation;
        flow.open(Screens::signal.index);
    } else {
        flow.openTools(row.code, row.installation);
    }
    // The plumb line opens on its help, and the buttons under test belong to the tool behind it.
    if (row.code == ToolToLoad::plumbLine) { // past its help, to the tool itself
        ASSERT_TRUE(flow.tap("HideFilHelp"));
    }
    // A marker set after the screen has loaded and before the press: if 42 is still there
    // afterwards, the press did not write the field. Just the "menu satellites" row expects
    // another value, the tools screen's index.
    ParametreScript::previousLevel = 42;
    // Guards the check after the press: a code left over from the load could pass for one the
    // press had set.
    ASSERT_EQ(ParametreScript::toolToLoad, 0) << "the screen consumes its routing code";

    if (row.operation != nullptr) {
        ASSERT_TRUE(flow.tap(row.operation)) << "no shown button for " << row.operation;
    } else {
        flow.backKey();
    }

    // Read before the fade is run to its end, because a tools screen that loads would clear the
    // code again.
    EXPECT_EQ(ParametreScript::toolToLoad, row.toolToLoad);
    EXPECT_EQ(ParametreScript::previousLevel, row.previousLevel.value_or(42));
    // The fade has only begun here; its target is known as soon as the press is handled.
    EXPECT_TRUE(flow.fader().sceneEnding);
    EXPECT_EQ(flow.fader().levelToLoad, row.fadeTo);
    // The fade ends in a load of the target wherever the target has a layout.
    if (row.fadeTo == tools || row.fadeTo == mainScreen ||
        row.fadeTo == Screens::orientation.index || row.fadeTo == Screens::signal.index) {
        const int before = flow.runtime().activeScreenIndex();
        // A fade from the tools screen to itself leaves the index as it was, so its load cannot be
        // seen this way. "plumb next" stops at the checks above, while "elevation next" runs on
        // until the orientation screen is active.
        if (row.fadeTo != before) {
            EXPECT_EQ(flow.screenAfterFade(), row.fadeTo);
        }
    }
}

// GoogleTest accepts letters, digits and underscores in these names and needs each to be unique,
// so spaces are replaced: "plumb next" becomes "plumb_next". Two rows with the same name would
// clash.
INSTANTIATE_TEST_SUITE_P(Rows, ToolsSequenceTest, ::testing::ValuesIn(rows), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name;
});

TEST(ToolsSequence, InstallButtonLoadsTheMainScreenWithoutAFade) {
    test::ToolsFlow flow;
    flow.openTools(ToolToLoad::menu, false);
    ASSERT_TRUE(flow.tap("InstallBtnDown"));
    // Loaded once its pictures are decoded, a few frames later.
    for (int i = 0; i < 10 && flow.runtime().activeScreenIndex() != Screens::main.index; ++i) {
        EXPECT_FALSE(flow.fader().sceneEnding);
        flow.runtime().step();
    }
    EXPECT_EQ(flow.runtime().activeScreenIndex(), Screens::main.index);
}

TEST(ToolsSequence, SummaryBackOutsideTheInstallationShowsTheMenuInPlace) {
    test::ToolsFlow flow;
    flow.openTools(ToolToLoad::summary, false);
    ASSERT_TRUE(flow.isShown("FinalisationCanvas"));
    ASSERT_TRUE(flow.tap("BackBtnPressed"));
    // Outside the installation the panels are swapped within the loaded screen, so there is
    // nothing to wait for before the checks that follow.
    EXPECT_FALSE(flow.fader().sceneEnding) << "no screen change";
    EXPECT_TRUE(flow.isShown("MainCanvas"));
    EXPECT_FALSE(flow.isShown("FinalisationCanvas"));
    // Its back key, from the summary, still fades to the main screen: here the menu's back key
    // opens the exit confirmation instead, as the summary is hidden.
    flow.backKey();
    // The message shows that the back key was handled by the menu and no longer by the summary.
    EXPECT_TRUE(flow.isShown("ExitMessage"));
}

// Outside the installation the next buttons and the progress bars are hidden.
TEST(ToolsSequence, NextButtonsAndProgressBarsFollowTheInstallation) {
    const struct {
        int code;
        // Where a name is given, the button must be shown during the installation and hidden
        // outside it; with null no check is made.
        const char* next; // null: the panel always shows its next button
        const char* progress;
    } panels[] = {
        {ToolToLoad::plumbLine, "FilNextButton", "FilProgress"},
        {ToolToLoad::polarisation, nullptr, "PolProgress"},
        {ToolToLoad::elevation, nullptr, "ElevProgress"},
        {ToolToLoad::compass, "CompNextButton", "CompProgress"},
        {ToolToLoad::summary, nullptr, "FinProgress"},
    };
    // Both values are needed: with one alone, a bar that is always shown or always hidden would
    // pass.
    for (bool installation : {true, false}) {
        for (const auto& p : panels) {
            test::ToolsFlow flow;
            flow.choose("Eutelsat 16A", 16.0f, "E");
            flow.openTools(p.code, installation);
            // The progress bar and next button are looked for on the tool itself, so its help has
            // to be closed first.
            if (p.code == ToolToLoad::plumbLine) {
                ASSERT_TRUE(flow.tap("HideFilHelp"));
            }
            EXPECT_EQ(flow.isShown(p.progress), installation) << p.progress;
            if (p.next != nullptr) {
                EXPECT_EQ(flow.isShown(p.next), installation) << p.next;
            }
        }
    }
}

} // namespace
} // namespace dovrel
