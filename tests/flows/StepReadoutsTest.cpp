/*
 * Checks the angles that the step panels print for a chosen satellite, and that they keep their
 * layout text when an input is missing. A satellite goes into the preferences first and a screen
 * is opened after it, because the readouts are compared right after set-up with no further input.
 * The same azimuth, elevation and skew strings are expected on the single steps and on the
 * summary, so a change of formatting in one place shows up as a mismatch.
 */
#include "ToolsFlow.hpp"
#include "core/ParametreScript.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/Image.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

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

} // namespace
} // namespace dovrel
