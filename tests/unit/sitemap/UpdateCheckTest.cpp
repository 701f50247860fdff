/*
 * Checks the version check from request to panel, and the store page its button opens. The body
 * cases use a loopback server and the real network path, while the endpoint-less and store cases
 * need no server. Endpoints live in the static SiteMapSettings::installed and are set after
 * MainScreen is built but before start(). The check acts about a second after the start, so the
 * tests run frames past that point before they judge the outcome.
 */
#include "LoopbackServer.hpp"
#include "MainScreen.hpp"
#include "core/BuildSettings.hpp"
#include "runtime/Label.hpp"
#include "sitemap/MainScript.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using test::MainScreen;

struct VersionCase {
    const char* name;
    const char* body;
    int status;
    bool offersUpdate;
    const char* logLine; // the check's line, or null for none
};

class UpdateCheckTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(UpdateCheckTest, OffersTheUpdateOnlyForANewerVersion) {
    const VersionCase& c = GetParam();
    const test::LoopbackServer server([&c](httplib::Server& s) {
        s.Get("/dovrel/version/android/", [&c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "text/plain");
        });
    });
    MainScreen screen("En", MainScreen::Network::Real);
    // Map requests go to the loopback server too, so they stay on this machine. It has no map
    // route and answers them with 404.
    SiteMapSettings::installed.staticMapEndpoint = server.url("");
    SiteMapSettings::installed.versionEndpoint = server.url("");
    screen.start();
    // The two runs bracket the check's moment: nothing may show at 0.9 s, and the outcome must be
    // there by 1.2 s.
    screen.runFor(0.9);
    EXPECT_FALSE(screen.shown("VersionMsg"));
    screen.runFor(0.3);
    EXPECT_EQ(screen.shown("VersionMsg"), c.offersUpdate);
    if (c.offersUpdate) {
        // Also holds for the body with a line break, so the label shows the parsed number and not
        // the raw text.
        EXPECT_EQ(screen.object("Available").get<Label>()->text, "Version 2.3 is available");
    }
    std::vector<std::string> lines;
    for (const auto& line : screen.device().log().lines()) {
        // rfind with position 0 tests for a prefix. Only the check's own three wordings are
        // collected, so other log lines cannot disturb the comparison, while a second line from
        // the check would.
        if (line.text.rfind("Version actuel", 0) == 0 || line.text.rfind("www.text", 0) == 0 ||
            line.text.rfind("Erreur de connexion", 0) == 0) {
            lines.push_back(line.text);
        }
    }
    EXPECT_EQ(lines, c.logLine != nullptr ? std::vector<std::string>{c.logLine}
                                          : std::vector<std::string>{});
    // The flag ends up false whatever the answer was. It is static, so it outlives a reload of the
    // screen.
    EXPECT_FALSE(ParametreScript::showVersionMsg);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, UpdateCheckTest,
    ::testing::Values(
        VersionCase{"Newer", "2.3", 200, true, nullptr},
        VersionCase{"Equal", "2.2", 200, false, "Version actuel =2.2 version distante=2.2"},
        VersionCase{"TwoPointTenIsTwoPointOne", "2.10", 200, false,
                    "Version actuel =2.2 version distante=2.1"},
        VersionCase{"FiveCharacters", "2.300", 200, false, nullptr},
        VersionCase{"WithALineBreak", "2.3\n", 200, true, nullptr},
        VersionCase{"Empty", "", 200, false, nullptr},
        VersionCase{"NotANumber", "v2.3", 200, false, "www.text =v2.3"},
        VersionCase{"ServerError", "oops", 500, false,
                    "Erreur de connexion pour vérifier la version : HTTP/1.1 500 Internal Server "
                    "Error"}),
    [](const auto& info) { return std::string(info.param.name); });

// The default: no endpoint, no request and no line, whatever the language.
TEST(UpdateCheck, WithoutAnEndpointNothingIsAskedNorLogged) {
    for (const char* language : {"Fr", "En", "Po", "Es"}) {
        SCOPED_TRACE(language);
        MainScreen screen(language);
        SiteMapSettings::installed.versionEndpoint.clear();
        screen.start();
        // Runs past the moment at which the check would act, so the silence is not just a matter
        // of stopping early.
        screen.runFor(1.5);
        EXPECT_FALSE(screen.shown("VersionMsg"));
        for (const auto& held : screen.http().held()) {
            EXPECT_EQ(held.url.find("version"), std::string::npos) << held.url;
        }
        for (const auto& line : screen.device().log().lines()) {
            EXPECT_EQ(line.text.find("version"), std::string::npos) << line.text;
        }
        EXPECT_FALSE(ParametreScript::showVersionMsg);
    }
}

TEST(UpdateCheck, RunsOncePerRun) {
    int asked = 0;
    const test::LoopbackServer server([&asked](httplib::Server& s) {
        s.Get("/dovrel/version/android/",
              [&asked](const httplib::Request&, httplib::Response& res) {
                  ++asked;
                  res.set_content("2.3", "text/plain");
              });
    });
    MainScreen screen("En", MainScreen::Network::Real);
    SiteMapSettings::installed.versionEndpoint = server.url("");
    screen.start();
    screen.runFor(1.5);
    // Dismisses the panel before the reload, so that a panel seen at the end could only come from
    // a second check. The run after the reload again passes the one-second mark.
    screen.object("Canvas").get<MainScript>()->NotInstallNewVersion();
    screen.runtime().loadScreen(Screens::main.index);
    screen.runFor(1.5);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(screen.shown("VersionMsg"));
}

struct StoreCase {
    const char* language;
    const char* package;
};

class StorePageTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StorePageTest, TheUpdateButtonOpensTheLanguagesStorePage) {
    MainScreen screen(GetParam().language);
    screen.start();
    // Opens the panel by hand, so no version answer is needed and the test covers the button
    // alone: it hides the panel and opens exactly one address.
    screen.object("VersionMsg").setActive(true);
    screen.object("Canvas").get<MainScript>()->InstallNewVersion();
    EXPECT_FALSE(screen.shown("VersionMsg"));
    EXPECT_EQ(screen.device().phone().system().openedUris(),
              std::vector<std::string>{std::string(build::storeHost) +
                                       "/store/apps/details?id=" + GetParam().package});
}

// It has no package of its own and falls back to the Es one.
INSTANTIATE_TEST_SUITE_P(Languages, StorePageTest,
                         ::testing::Values(StoreCase{"Fr", "com.Quintarro.Dovrel"},
                                           StoreCase{"En", "com.Quintarro.DovrelEn"},
                                           StoreCase{"Po", "com.Quintarro.DovrelPo"},
                                           StoreCase{"Es", "com.Quintarro.DovrelEs"},
                                           StoreCase{"It", "com.Quintarro.DovrelEs"}),
                         [](const auto& info) { return std::string(info.param.language); });

} // namespace
} // namespace dovrel
