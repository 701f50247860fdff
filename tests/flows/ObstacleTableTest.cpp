// The obstacle table on the packaged layouts: in the main screen's information panel and on the
// site check, the highest obstacle the line of sight to the chosen satellite clears at four
// distances, in metres, or in feet for the English texts when the setting asks for it.
#include "core/ObstacleTable.hpp"

#include "FlowSession.hpp"
#include "ScreenPictures.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace dovrel {
namespace {

using Unit = LengthUnit;
using Cells = std::array<const char*, 4>;

const Cells metres{"5 m", "10 m", "20 m", "50 m"};
const Cells feet{"15 ft", "30 ft", "60 ft", "150 ft"};

struct Satellite {
    const char* name;
    float longitude;
    const char* side;
};

// From the default site (Paris): Astra 1KR at 31.61°, Eutelsat 5 West B at 25.97°; a
// satellite at 140 E is below the horizon there.
const Satellite astra{"Astra 1KR", 19.2f, "E"};
const Satellite eutelsat{"Eutelsat 5 West B", 30.0f, "W"};
const Satellite farEast{"Far East", 140.0f, "E"};

// The application in a language with a length unit, on its main screen.
class ObstacleScreens {
public:
    ObstacleScreens(const char* language, Unit unit) : flow_({.start = settings(language, unit)}) {
        EXPECT_GT(flow_.framesUntil(
                      [this] { return runtime().activeScreenIndex() == Screens::main.index; }, 600),
                  0);
    }
    static ProcessStart settings(const char* language, Unit unit) {
        ProcessStart start;
        start.language = language;
        start.lengthUnit = unit;
        return start;
    }

    Runtime& runtime() { return flow_.runtime(); }
    // As the list does: the satellite stored, the list visited (no first-run help).
    void choose(const Satellite& s) {
        ParametreScript::isListSceneVisited = true;
        flow_.preferences().setString(PreferenceKeys::satName, s.name);
        flow_.preferences().setFloat(PreferenceKeys::satLongitude, s.longitude);
        flow_.preferences().setString(PreferenceKeys::satEW, s.side);
    }
    // Plays scenario lines on the running application; they must pass.
    void play(const std::string& lines) {
        ScenarioRunner runner(flow_.session(), flow_.device(), flow_.folder().path(), nullptr);
        std::ostringstream out;
        ASSERT_EQ(runner.run(lines, out), 0) << out.str();
    }
    // The main screen loaded anew (as after the list), its information panel opened.
    void openPanel() {
        runtime().loadScreen(Screens::main.index);
        play("wait 2.5\ntap-button ShowSatInfos\nwait 0.2\n"); // past the fade-in
    }
    void openSiteCheck() {
        runtime().loadScreen(Screens::siteCheck.index);
        play("wait 2.5\n"); // past the fade-in
    }
    // The sky view aimed at the chosen satellite with metal near the compass.
    void openDisturbedSkyView() {
        runtime().loadScreen(Screens::skyView.index);
        play("pose 158 31.6 0\nwait 3\ncompass disturbed\nwait 0.5\n");
    }

    SimPhone& phone() { return flow_.device().phone(); }
    bool shown(const char* name) { return flow_.find(name) != nullptr; }
    std::string text(const std::string& name) {
        const SceneObject* o = flow_.find(name);
        return o != nullptr ? o->get<Label>()->text : "(not shown)";
    }
    Cells row(const char* prefix) {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            cells_[i] = text(prefix + std::to_string(i + 1));
        }
        return {cells_[0].c_str(), cells_[1].c_str(), cells_[2].c_str(), cells_[3].c_str()};
    }
    void expectTable(const Cells& distances, const Cells& heights) {
        ASSERT_TRUE(shown("ObstacleTable"));
        EXPECT_FALSE(shown("ObstacleBelowHorizon"));
        for (std::size_t i = 0; i < distances.size(); ++i) {
            EXPECT_EQ(row("ObstacleDistance")[i], std::string(distances[i])) << i;
            EXPECT_EQ(row("ObstacleHeight")[i], std::string(heights[i])) << i;
        }
    }

private:
    test::FlowSession flow_;
    std::array<std::string, 4> cells_;
};

// 5, 10, 20 and 50 m times tan 31.61° (0.6153) and tan 25.97° (0.4872); 15, 30, 60 and
// 150 ft times tan 31.61°.
const Cells astraMetres{"3.1 m", "6.2 m", "12.3 m", "30.8 m"};
const Cells eutelsatMetres{"2.4 m", "4.9 m", "9.7 m", "24.4 m"};
const Cells astraFeet{"9.2 ft", "18.5 ft", "36.9 ft", "92.3 ft"};

TEST(ObstacleTableTest, InformationPanelShowsTheTableAndFollowsTheChosenSatellite) {
    ObstacleScreens t("En", Unit::Metres);
    t.choose(astra);
    t.openPanel();
    EXPECT_EQ(t.text("ObstacleTitle"), "Highest obstacle the line of sight clears, above the dish");
    EXPECT_EQ(t.text("ObstacleDistanceCaption"), "Distance");
    EXPECT_EQ(t.text("ObstacleHeightCaption"), "Height");
    t.expectTable(metres, astraMetres);
    t.choose(eutelsat);
    t.openPanel();
    t.expectTable(metres, eutelsatMetres);
}

TEST(ObstacleTableTest, SiteCheckShowsTheTableAndFollowsTheChosenSatellite) {
    ObstacleScreens t("En", Unit::Metres);
    t.choose(astra);
    t.openSiteCheck();
    t.expectTable(metres, astraMetres);
    t.choose(eutelsat);
    t.openSiteCheck();
    t.expectTable(metres, eutelsatMetres);
}

// Feet only for the English texts: the other languages keep metres whatever the setting.
TEST(ObstacleTableTest, FeetForTheEnglishTextsWhenTheSettingAsks) {
    const struct {
        const char* language;
        Unit unit;
        Cells distances;
        Cells heights;
    } cases[] = {
        {"En", Unit::Feet, feet, astraFeet},
        {"Fr", Unit::Feet, metres, astraMetres},
        {"Es", Unit::Feet, metres, astraMetres},
        {"Po", Unit::Metres, metres, astraMetres},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ObstacleScreens t(c.language, c.unit);
        t.choose(astra);
        t.openPanel();
        t.expectTable(c.distances, c.heights);
        t.openSiteCheck();
        t.expectTable(c.distances, c.heights);
    }
}

TEST(ObstacleTableTest, FrenchTexts) {
    ObstacleScreens t("Fr", Unit::Metres);
    t.choose(astra);
    t.openSiteCheck();
    EXPECT_EQ(t.text("ObstacleTitle"),
              "Obstacle le plus haut que la visée dégage, au-dessus de l'antenne");
    EXPECT_EQ(t.text("ObstacleHeightCaption"), "Hauteur");
}

// Below the horizon no heights, a line that says so; without a satellite, nothing at all. Right
// under the satellite the line of sight is vertical: no height of a site stops it.
TEST(ObstacleTableTest, NothingMisleadingBelowTheHorizonWithoutASatelliteOrAtTheZenith) {
    for (const bool siteCheck : {false, true}) {
        SCOPED_TRACE(siteCheck ? "site check" : "information panel");
        ObstacleScreens t("En", Unit::Metres);
        const auto open = [&] { siteCheck ? t.openSiteCheck() : t.openPanel(); };
        t.choose(farEast);
        open();
        EXPECT_FALSE(t.shown("ObstacleTable"));
        EXPECT_EQ(t.text("ObstacleBelowHorizon"),
                  "The satellite is below the horizon here: no line of sight.");
        // The main screen centres the site on the phone's fix: both at the equator.
        ParametreScript::centerLocation = GoogleMapLocation{"", 0.0, 19.2};
        t.phone().location().setFix(0.0, 19.2);
        t.choose(astra);
        open();
        t.expectTable(metres, {"> 1000 m", "> 1000 m", "> 1000 m", "> 1000 m"});
    }
    ObstacleScreens t("En", Unit::Metres);
    t.openSiteCheck();
    EXPECT_FALSE(t.shown("ObstacleTable"));
    EXPECT_FALSE(t.shown("ObstacleBelowHorizon"));
}

// Every view of the table and of the sky view's compass warning, in English and French: no text
// is missing. With DOVREL_SCREENSHOTS set to a folder, each is written there as
// LANGUAGE-NAME.png to be looked at.
TEST(ObstacleTableTest, EveryViewShowsItsTextsInBothLanguages) {
    const struct {
        const char* name;
        Unit unit;
        std::function<void(ObstacleScreens&)> show;
    } views[] = {
        {"panel-obstacles", Unit::Metres,
         [](ObstacleScreens& t) {
             t.choose(astra);
             t.openPanel();
         }},
        {"panel-obstacles-feet", Unit::Feet,
         [](ObstacleScreens& t) {
             t.choose(astra);
             t.openPanel();
         }},
        {"panel-below-horizon", Unit::Metres,
         [](ObstacleScreens& t) {
             t.choose(farEast);
             t.openPanel();
         }},
        {"site-check-obstacles", Unit::Metres,
         [](ObstacleScreens& t) {
             t.choose(astra);
             t.openSiteCheck();
         }},
        {"site-check-below-horizon", Unit::Metres,
         [](ObstacleScreens& t) {
             t.choose(farEast);
             t.openSiteCheck();
         }},
        {"sky-view-compass-disturbed", Unit::Metres,
         [](ObstacleScreens& t) {
             t.choose(astra);
             t.openDisturbedSkyView();
         }},
    };
    for (const char* language : {"En", "Fr"}) {
        for (const auto& view : views) {
            SCOPED_TRACE(std::string(language) + " " + view.name);
            ObstacleScreens t(language, view.unit);
            view.show(t);
            const std::string texts = ScreenQuery::shownTexts(t.runtime());
            EXPECT_EQ(texts.find("???????"), std::string::npos) << texts;
            EXPECT_TRUE(
                test::writeScreenPicture(t.runtime(), std::string(language) + "-" + view.name));
        }
    }
}

} // namespace
} // namespace dovrel
