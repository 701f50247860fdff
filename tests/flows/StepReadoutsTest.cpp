#include "ToolsFlow.hpp"
#include "backends/sim/SimSystem.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// The readouts of each step at the default site, as the look-angle table gives them.
struct Satellite {
    const char* name;
    float longitude;
    const char* side;
    const char* azimuth;
    const char* elevation;
    const char* skew;
    // Has to agree with the sign of skew, as it picks the expected turning picture: -14.25° goes
    // with counter-clockwise, 25.02° with clockwise.
    bool negativeSkew;
};

const Satellite satellites[] = {
    {"19.2 E", 19.2f, "E", "158.02°", "31.61°", "-14.25°", true},
    {"30.0 W", 30.0f, "W", "220.01°", "25.98°", "25.02°", false},
    // Only exactly "W" is west: the longitude is then taken as 30.0 east.
    {"30.0 w", 30.0f, "w", "145.11°", "27.95°", "-22.11°", true},
    {"30.0 empty side", 30.0f, "", "145.11°", "27.95°", "-22.11°", true},
};

// The picture the turning-direction image shows, by the resource it came from.
std::string turnPicture(test::ToolsFlow& flow) {
    const PicturePtr shown = flow.shown("RotationSens").get<Image>()->picture;
    // Compares picture handles, not pixels, so it relies on the resource lookup giving back the
    // same picture the image holds. A different picture counts as clockwise.
    const PicturePtr counterClockwise =
        flow.device().services().resources.picture("images/turn_counterclockwise");
    return shown == counterClockwise ? "counter-clockwise" : "clockwise";
}

TEST(StepReadoutsTest, EveryStepShowsItsAngleForTheChosenSatellite) {
    for (const Satellite& s : satellites) {
        SCOPED_TRACE(s.name);
        {
            // A new flow per panel starts from reset process state and an empty store, so nothing
            // a previous panel left can feed this one.
            test::ToolsFlow flow;
            flow.choose("Sat", s.longitude, s.side);
            flow.openTools(ToolToLoad::polarisation, true);
            EXPECT_EQ(flow.text("PolValueText"), s.skew);
            EXPECT_EQ(turnPicture(flow), s.negativeSkew ? "counter-clockwise" : "clockwise");
        }
        {
            test::ToolsFlow flow;
            flow.choose("Sat", s.longitude, s.side);
            flow.openTools(ToolToLoad::elevation, true);
            EXPECT_EQ(flow.text("ElevValueText"), s.elevation);
        }
        {
            test::ToolsFlow flow;
            flow.choose("Sat", s.longitude, s.side);
            flow.openTools(ToolToLoad::summary, true);
            EXPECT_EQ(flow.text("RecapAzimuth"), s.azimuth);
            EXPECT_EQ(flow.text("RecapElevation"), s.elevation);
            EXPECT_EQ(flow.text("RecapSkew"), s.skew);
        }
        {
            test::ToolsFlow flow;
            flow.choose("Sat", s.longitude, s.side);
            flow.openTools(ToolToLoad::compass, true);
            EXPECT_EQ(flow.text("AzimuthText"), s.azimuth);
        }
        {
            // The azimuth is repeated on a screen of its own, under another label name, hence
            // openOrientation and no routing code.
            test::ToolsFlow flow;
            flow.choose("Sat", s.longitude, s.side);
            flow.openOrientation(true);
            EXPECT_EQ(flow.text("AzimutText"), s.azimuth);
        }
    }
}

// Without a chosen satellite, or without a site, every readout keeps its layout text and the
// turning-direction picture stays as laid out.
TEST(StepReadoutsTest, NothingChangesWithoutASatelliteOrASite) {
    for (const bool withSite : {true, false}) {
        SCOPED_TRACE(withSite ? "no satellite" : "a satellite but no site");
        const auto open = [&](int code) {
            auto flow = std::make_unique<test::ToolsFlow>();
            if (!withSite) {
                flow->choose("Sat", 19.2f, "E");
                // Must come after the flow is built, as building it resets the process state, and
                // before openTools, which fills the readouts.
                ParametreScript::centerLocation.reset();
            }
            flow->openTools(code, true);
            return flow;
        };
        auto polarisation = open(ToolToLoad::polarisation);
        EXPECT_EQ(polarisation->text("PolValueText"), "—");
        EXPECT_EQ(turnPicture(*polarisation), "clockwise");
        // The temporary flow lives until the end of this statement, which keeps the label text
        // that text() refers to valid during the comparison.
        EXPECT_EQ(open(ToolToLoad::elevation)->text("ElevValueText"), "—");
        auto summary = open(ToolToLoad::summary);
        for (const char* readout : {"RecapAzimuth", "RecapElevation", "RecapSkew"}) {
            EXPECT_EQ(summary->text(readout), "—") << readout;
        }
        EXPECT_EQ(open(ToolToLoad::compass)->text("AzimuthText"), "—");
    }
}

// The summary names the satellite and the site, gives the dish's offset and the bracket's value
// and the magnetic azimuth in large type; reached during an installation it is kept as the last
// installation, and the share button hands the same text to the platform.
TEST(StepReadoutsTest, SummaryNamesTheSatelliteAndTheSiteKeepsAndSharesIt) {
    const struct {
        const char* language;
        const char* satellite;
        const char* site;
        const char* dish;
        const char* magnetic;
    } cases[] = {
        {"En", "Astra 1KR at 19.2° E", "Site: 48.858258° N, 2.295202° E",
         "Dish offset: 24°   Bracket scale: 31.61°", "Magnetic azimuth:"},
        {"Fr", "Astra 1KR à 19.2° E", "Site\u00a0: 48.858258° N, 2.295202° E",
         "Déport\u00a0: 24°   Graduation du support\u00a0: 31.61°", "Azimut magnétique\u00a0:"},
        {"Po", "Astra 1KR a 19.2° L", "Local: 48.858258° N, 2.295202° L",
         "Offset: 24°   Escala do suporte: 31.61°", "Azimute magnético:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        test::ToolsFlow flow(c.language);
        flow.choose("Astra 1KR", 19.2f, "E");
        flow.preferences().setFloat(PreferenceKeys::dishOffset, 24.0f);
        flow.openTools(ToolToLoad::summary, true);
        EXPECT_EQ(flow.text("RecapSatellite"), c.satellite);
        EXPECT_EQ(flow.text("RecapSite"), c.site);
        EXPECT_EQ(flow.text("RecapDish"), c.dish);
        EXPECT_EQ(flow.text("RecapMagneticCaption"), c.magnetic);
        EXPECT_EQ(flow.text("RecapMagnetic"), "155.9°");
        // The angles in the one order of every screen: azimuth, elevation, skew, top down.
        const auto top = [&](const char* name) {
            return flow.runtime().screenRect(flow.shown(name)).y;
        };
        EXPECT_GT(top("RecapAzimuth"), top("RecapElevation"));
        EXPECT_GT(top("RecapElevation"), top("RecapSkew"));
        EXPECT_EQ(flow.shown("RecapMagnetic").get<Label>()->fontSize,
                  flow.shown("RecapAzimuth").get<Label>()->fontSize);

        const std::string kept = flow.preferences().getString(PreferenceKeys::lastInstallation);
        for (const char* line : {c.satellite, c.site, c.dish}) {
            EXPECT_NE(kept.find(line), std::string::npos) << line << " in " << kept;
        }
        EXPECT_NE(kept.find("158.02°"), std::string::npos) << kept;
        ASSERT_TRUE(flow.tap("ShareInstallation"));
        EXPECT_EQ(flow.phone().system().sharedTexts(), std::vector<std::string>{kept});
    }
}

// Opened from the tools menu, the summary is shown but not kept; without a satellite there is
// nothing to share.
TEST(StepReadoutsTest, SummaryOutsideTheInstallationIsNotKeptAndWithoutASatelliteNotShared) {
    test::ToolsFlow menu;
    menu.choose("Astra 1KR", 19.2f, "E");
    menu.openTools(ToolToLoad::summary, false);
    EXPECT_EQ(menu.text("RecapSatellite"), "Astra 1KR at 19.2° E");
    EXPECT_FALSE(menu.preferences().hasKey(PreferenceKeys::lastInstallation));
    EXPECT_TRUE(menu.isShown("ShareButton"));

    test::ToolsFlow none;
    none.openTools(ToolToLoad::summary, true);
    EXPECT_FALSE(none.isShown("ShareButton"));
    EXPECT_FALSE(none.preferences().hasKey(PreferenceKeys::lastInstallation));
}

// In a later run, with no satellite chosen, the summary names the last installation kept and
// shares it.
TEST(StepReadoutsTest, WithoutASatelliteTheSummaryOffersTheLastInstallation) {
    std::string kept;
    {
        test::ToolsFlow installing;
        installing.choose("Astra 1KR", 19.2f, "E");
        installing.openTools(ToolToLoad::summary, true);
        kept = installing.preferences().getString(PreferenceKeys::lastInstallation);
    }
    test::ToolsFlow later;
    later.preferences().setString(PreferenceKeys::lastInstallation, kept);
    later.openTools(ToolToLoad::summary, false);
    EXPECT_EQ(later.text("RecapSatellite"), "Last installation: Astra 1KR at 19.2° E");
    EXPECT_EQ(later.text("RecapSite").substr(0, 17), "Site: 48.858258°");
    EXPECT_EQ(later.text("RecapAzimuth"), "—") << "the readouts wait for a satellite";
    ASSERT_TRUE(later.tap("ShareInstallation"));
    EXPECT_EQ(later.phone().system().sharedTexts(), std::vector<std::string>{kept});
}

} // namespace
} // namespace dovrel
