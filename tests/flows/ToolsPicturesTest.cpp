/*
 * Brings the tools and orientation screens into each state listed in a table and checks the texts
 * they show, in English and in French. Every view starts from its own ToolsFlow, so nothing set by
 * one view reaches the next. A view's function prepares preferences and phone, opens a screen and
 * may press buttons; the test then lets the fade-in pass, reads all shown texts and writes the
 * picture.
 */
#include "ScreenPictures.hpp"
#include "ToolsFlow.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/Runtime.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

// One view of the two screens: how to reach it from a fresh process.
struct View {
    // Used in the failure trace and, after the language, in the picture's name: "menu" in English
    // gives "En-menu".
    const char* name;
    // Receives a flow that has run just its splash frame. What the screen should find when it
    // loads has to be set before the open call.
    std::function<void(test::ToolsFlow&)> show;
};

void satellite(test::ToolsFlow& flow) {
    flow.choose("Eutelsat 16A", 19.2f, "E");
    flow.phone().setPose(150.0f, -90.0f, 0.0f); // flat, close to the azimuth
}

const View views[] = {
    {"menu", [](test::ToolsFlow& f) { f.openTools(ToolToLoad::menu, false); }},
    {"plumb-help", [](test::ToolsFlow& f) { f.openTools(ToolToLoad::plumbLine, true); }},
    {"plumb",
     [](test::ToolsFlow& f) {
         // The pose is in place before the load, and the help is dismissed afterwards, since the
         // plumb line opens with its help over the tool.
         f.phone().setPose(0.0f, 0.0f, 4.0f);
         f.openTools(ToolToLoad::plumbLine, true);
         f.tap("HideFilHelp");
         f.run(4.0);
     }},
    {"polarisation",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.openTools(ToolToLoad::polarisation, true);
     }},
    {"polarisation-west",
     [](test::ToolsFlow& f) {
         // A western longitude is stored as a positive number with the side apart: 30.0 and "W",
         // not -30.0.
         f.choose("Eutelsat 5 West B", 30.0f, "W");
         f.openTools(ToolToLoad::polarisation, true);
     }},
    {"elevation",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.openTools(ToolToLoad::elevation, true);
     }},
    {"elevation-offset",
     [](test::ToolsFlow& f) {
         satellite(f);
         // Stored before the panel opens, so that this view differs from "elevation" by the dish
         // offset alone.
         f.preferences().setFloat(PreferenceKeys::dishOffset, 24.0f);
         f.openTools(ToolToLoad::elevation, true);
     }},
    {"elevation-tilt",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.preferences().setFloat(PreferenceKeys::dishOffset, 24.0f);
         f.openTools(ToolToLoad::elevation, true);
         // The phone is moved after the panel is set up and before the measurement is started; the
         // three seconds then let it run in the new pose.
         f.phone().setPose(158.0f, 3.0f, 0.0f);
         f.tap("MeasureTiltPressed");
         f.run(3.0);
     }},
    {"compass",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.openTools(ToolToLoad::compass, true);
         f.run(3.0);
     }},
    {"compass-sound-off",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.openTools(ToolToLoad::compass, false);
         f.tap("SoundPressed");
         f.run(3.0);
     }},
    {"compass-disturbed",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.openTools(ToolToLoad::compass, true);
         f.run(1.0);
         // The compass works normally for the first second, so the disturbance comes as a change
         // on a running screen.
         f.phone().compass().setMode(SimCompass::Mode::Disturbed);
         f.run(0.5);
     }},
    {"compass-no-compass",
     [](test::ToolsFlow& f) {
         // A yaw of 0 with no declination gives a heading of exactly 0, which stands for a phone
         // without a compass reading. The compass stays switched on here, unlike in
         // "orientation-no-compass".
         f.phone().setPose(0.0f, -90.0f, 0.0f);
         f.openTools(ToolToLoad::compass, false);
         f.run(1.5);
     }},
    {"summary",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.openTools(ToolToLoad::summary, true);
     }},
    {"like",
     [](test::ToolsFlow& f) {
         f.openTools(ToolToLoad::menu, false);
         f.tap("ExitPressed");
     }},
    {"rate",
     [](test::ToolsFlow& f) {
         f.openTools(ToolToLoad::menu, false);
         f.tap("ExitPressed");
         // This button belongs to the message that ExitPressed opens, so the two taps cannot
         // change places.
         f.tap("MsgAimezOui");
     }},
    {"contact",
     [](test::ToolsFlow& f) {
         f.openTools(ToolToLoad::menu, false);
         f.tap("ExitPressed");
         f.tap("MsgAimezNon");
     }},
    {"exit",
     [](test::ToolsFlow& f) {
         f.openTools(ToolToLoad::menu, false);
         f.backKey();
     }},
    {"orientation",
     [](test::ToolsFlow& f) {
         satellite(f);
         f.openOrientation(true);
         f.run(2.0);
     }},
    {"orientation-no-compass",
     [](test::ToolsFlow& f) {
         satellite(f);
         // Switched off before the screen loads, so it gets no reading from its first frame on.
         f.phone().compass().setMode(SimCompass::Mode::Off);
         f.openOrientation(true);
         f.run(1.5);
     }},
};

// Every view in both languages: no text is missing from the strings, and in English none of the
// layouts' French texts is left. With DOVREL_SCREENSHOTS set to a folder, each view is written
// there as LANGUAGE-NAME.png to be looked at.
TEST(ToolsPictures, EveryViewShowsItsTextsInBothLanguages) {
    for (const char* language : {"En", "Fr"}) {
        for (const View& view : views) {
            SCOPED_TRACE(std::string(language) + " " + view.name);
            // Created inside the inner loop: the language is fixed when the process starts, and
            // the process state is reset around each flow.
            test::ToolsFlow flow(language);
            view.show(flow);
            flow.run(2.5); // past the fade-in
            const std::string texts = ScreenQuery::shownTexts(flow.runtime());
            // A run of seven question marks is taken as the sign of a missing string; the whole
            // text is printed to show where it stands.
            EXPECT_EQ(texts.find("???????"), std::string::npos) << texts;
            if (std::string(language) == "En") {
                // A case-sensitive substring search, so the list holds words that differ between
                // the languages. "Installation" or "Orientation" would not do, being spelled alike
                // in both.
                for (const char* french : {"Commencer", "Boussole", "Réglez", "Tournez", "Oui",
                                           "Quitter", "Élévation"}) {
                    EXPECT_EQ(texts.find(french), std::string::npos) << french << " in\n" << texts;
                }
            }
            EXPECT_TRUE(
                test::writeScreenPicture(flow.runtime(), std::string(language) + "-" + view.name));
        }
    }
}

} // namespace
} // namespace dovrel
