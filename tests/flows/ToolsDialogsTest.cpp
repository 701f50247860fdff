/*
 * Walks through the questions asked on leaving the tools menu and checks what they leave behind:
 * the dialogs shown, the stored rated flag, the addresses opened and the chosen satellite. Two
 * flags work together: ParametreScript::isAppRated holds the like question back within a run,
 * while the stored PreferenceKeys::isAppRated holds it back in later runs. Restarting the session
 * on the same store tells the two apart. Taps go through the simulated phone and their outcome is
 * read back at once.
 */
#include "ToolsFlow.hpp"
#include "core/ExternalAddresses.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/ToolToLoad.hpp"
#include "dialogs/ToolsMessagesScript.hpp"
#include "runtime/Runtime.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// The tools menu of a fresh process on a preference store that later runs share.
class ToolsDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { flow_.openTools(ToolToLoad::menu, false); }

    // Quits and starts a new process on the same store, back on the tools menu.
    void nextRun() {
        // The restart keeps the store but not the flags in memory. The one step that follows lets
        // the splash screen create the state holder before the tools screen is loaded, as the
        // ToolsFlow constructor does.
        flow_.session().restart();
        flow_.runtime().step();
        flow_.openTools(ToolToLoad::menu, false);
    }
    bool shown(const char* name) { return flow_.isShown(name); }
    // Which dialogs are shown, in layout order.
    std::string dialogs() {
        std::string out;
        for (const char* name : {"LikeMessage", "RateMessage", "ContactMessage", "ExitMessage"}) {
            // A space goes in front only once something is listed, so two open panels read as
            // "LikeMessage ExitMessage".
            out += shown(name) ? std::string(out.empty() ? "" : " ") + name : "";
        }
        return out.empty() ? "none" : out;
    }
    const std::vector<std::string>& opened() { return flow_.phone().system().openedUris(); }
    // Looks at the presence of the stored key, not at its value and not at the flag in memory.
    bool rated() { return flow_.preferences().hasKey(PreferenceKeys::isAppRated); }

    test::ToolsFlow flow_;
};

TEST_F(ToolsDialogsTest, FirstExitAsksOnceInTheRun) {
    EXPECT_EQ(dialogs(), "none");
    ASSERT_TRUE(flow_.tap("ExitPressed"));
    EXPECT_EQ(dialogs(), "LikeMessage");
    // The flag in memory is set as soon as the question appears, before an answer, which is why a
    // second exit in the same run skips it.
    EXPECT_TRUE(ParametreScript::isAppRated);
    EXPECT_FALSE(rated()) << "showing the question stores nothing";
    ASSERT_TRUE(flow_.tap("MsgAimezOui"));
    ASSERT_TRUE(flow_.tap("MsgNoterPlusTard"));
    // Closes the confirmation that follows "later", so the one seen below can only come from the
    // second exit.
    ASSERT_TRUE(flow_.tap("ExitCancelPressed"));
    EXPECT_EQ(dialogs(), "none");
    ASSERT_TRUE(flow_.tap("ExitPressed"));
    EXPECT_EQ(dialogs(), "ExitMessage") << "the second exit goes straight to the confirmation";
}

TEST_F(ToolsDialogsTest, YesThenLaterAsksAgainNextRun) {
    flow_.tap("ExitPressed");
    ASSERT_TRUE(flow_.tap("MsgAimezOui"));
    EXPECT_EQ(dialogs(), "RateMessage");
    ASSERT_TRUE(flow_.tap("MsgNoterPlusTard"));
    EXPECT_EQ(dialogs(), "ExitMessage");
    // "Later" leaves the key unset, unlike the answers in the next tests, and that is what lets
    // the next run ask again.
    EXPECT_FALSE(rated());
    EXPECT_TRUE(opened().empty());
    nextRun();
    flow_.tap("ExitPressed");
    EXPECT_EQ(dialogs(), "LikeMessage");
}

TEST_F(ToolsDialogsTest, YesThenRateOpensTheStorePageAndNeverAsksAgain) {
    flow_.tap("ExitPressed");
    flow_.tap("MsgAimezOui");
    ASSERT_TRUE(flow_.tap("MsgNoterOui"));
    EXPECT_EQ(dialogs(), "ExitMessage");
    EXPECT_TRUE(rated());
    // Stops the test when nothing was opened, since reading element 0 of an empty vector is
    // undefined.
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0],
              ExternalAddresses::storeHost + "/store/apps/details?id=com.Quintarro.DovrelEn");
    nextRun();
    flow_.tap("ExitPressed");
    EXPECT_EQ(dialogs(), "ExitMessage");
}

TEST_F(ToolsDialogsTest, NoThenNoSendsNothingAndNeverAsksAgain) {
    flow_.tap("ExitPressed");
    ASSERT_TRUE(flow_.tap("MsgAimezNon"));
    EXPECT_EQ(dialogs(), "ContactMessage");
    ASSERT_TRUE(flow_.tap("MsgContacterNon"));
    EXPECT_EQ(dialogs(), "ExitMessage");
    EXPECT_TRUE(opened().empty());
    // Declining contact still counts as an answer and stores the key, though no address was
    // opened.
    EXPECT_TRUE(rated());
    nextRun();
    flow_.tap("ExitPressed");
    EXPECT_EQ(dialogs(), "ExitMessage");
}

TEST_F(ToolsDialogsTest, NoThenContactOpensTheMail) {
    ExternalAddresses::supportMail = "help@dovrel.test";
    flow_.tap("ExitPressed");
    flow_.tap("MsgAimezNon");
    ASSERT_TRUE(flow_.tap("MsgContacterOui"));
    EXPECT_EQ(dialogs(), "ExitMessage");
    EXPECT_TRUE(rated());
    ASSERT_EQ(opened().size(), 1u);
    // Spaces in the subject become %20, and the version is written as 2.2, not padded to 2.20 as
    // on the menu's label.
    EXPECT_EQ(opened()[0], "mailto:help@dovrel.test?subject=Dovrel_Contact%20En%20v2.2%20PRO");
}

TEST_F(ToolsDialogsTest, CancelOnlyHidesTheConfirmation) {
    flow_.backKey();
    ASSERT_EQ(dialogs(), "ExitMessage");
    ASSERT_TRUE(flow_.tap("ExitCancelPressed"));
    EXPECT_EQ(dialogs(), "none");
    // Gives a quit wrongly started by the cancel button a second to take effect before finished()
    // is read.
    flow_.run(1.0);
    EXPECT_FALSE(flow_.runtime().finished());
    EXPECT_TRUE(shown("MainCanvas"));
}

TEST_F(ToolsDialogsTest, BackKeyTogglesTheConfirmationOnTheMenuEvenOverAFeedbackPanel) {
    flow_.backKey();
    EXPECT_EQ(dialogs(), "ExitMessage");
    flow_.backKey();
    EXPECT_EQ(dialogs(), "none");
    EXPECT_FALSE(ParametreScript::isAppRated) << "the back key never asks the like question";
    flow_.tap("ExitPressed");
    flow_.backKey();
    // The back key does not close the feedback panel: it adds the confirmation to it, and the next
    // press takes away just that one.
    EXPECT_EQ(dialogs(), "LikeMessage ExitMessage");
    flow_.backKey();
    EXPECT_EQ(dialogs(), "LikeMessage");
}

TEST_F(ToolsDialogsTest, BackKeyOnAStepPanelLeavesTheConfirmationAlone) {
    flow_.openTools(ToolToLoad::compass, false);
    flow_.backKey();
    EXPECT_FALSE(shown("ExitMessage"));
}

TEST_F(ToolsDialogsTest, QuitThroughTheConfirmationForgetsTheSatellite) {
    flow_.choose("Eutelsat 16A", 16.0f, "E");
    ParametreScript::isInstallation = true;
    // Started by hand so that the Stopped status at the end is a real change made by the quit.
    flow_.runtime().services().location.start();
    flow_.backKey();
    ASSERT_TRUE(flow_.tap("ExitConfirmPressed"));
    EXPECT_TRUE(flow_.runtime().finished());
    for (const auto key :
         {PreferenceKeys::satName, PreferenceKeys::satEW, PreferenceKeys::satLongitude}) {
        EXPECT_FALSE(flow_.preferences().hasKey(key)) << key;
    }
    EXPECT_EQ(flow_.phone().location().status(), LocationStatus::Stopped);
}

TEST(ToolsDialogs, StorePageAndMailByLanguage) {
    test::ToolsFlow flow;
    const Http& http = flow.device().services().http;
    const struct {
        const char* language;
        const char* package;
    } cases[] = {
        {"Fr", "com.Quintarro.Dovrel"},   {"En", "com.Quintarro.DovrelEn"},
        {"Po", "com.Quintarro.DovrelPo"}, {"Es", "com.Quintarro.DovrelEs"},
        {"De", "com.Quintarro.DovrelEs"}, {"fr", "com.Quintarro.DovrelEs"},
    };
    // Ends with a slash while the expected page has one slash after the host, so storePage has to
    // join the two without doubling it.
    ExternalAddresses::storeHost = "https://store.test/";
    // Codes other than Fr, En and Po get the Es package, and case matters: "fr" lands on Es, not
    // on the package of "Fr".
    for (const auto& c : cases) {
        EXPECT_EQ(ExternalAddresses::storePage(c.language),
                  std::string("https://store.test/store/apps/details?id=") + c.package)
            << c.language;
    }
    ExternalAddresses::supportMail = "help@dovrel.test";
    // A whole version loses its decimals: 3.0f gives v3, while 2.25f below keeps both digits.
    EXPECT_EQ(ToolsMessagesScript::mailUri(http, "Po", 3.0f),
              "mailto:help@dovrel.test?subject=Dovrel_Contact%20Po%20v3%20PRO");
    EXPECT_EQ(ToolsMessagesScript::mailUri(http, "En+", 2.25f),
              "mailto:help@dovrel.test?subject=Dovrel_Contact%20En%2B%20v2.25%20PRO")
        << "a literal plus is escaped, not taken for a space";
}

} // namespace
} // namespace dovrel
