/*
 * Drives the satellite list screen of an app session on a simulated device and checks what its
 * rows show, what is written to the preferences and how the screen is left. The fixture boots to
 * the main screen; a test then puts its favourites or chosen satellite in the store, sets the
 * static mode flag in ParametreScript and loads the list, in that order. Rows appear one per
 * frame, so a test steps the runtime by hand and either waits for the last row or acts while the
 * list is still growing. Input goes in as scenario lines, gestures or direct calls, and results
 * are read back from the scene, the preferences, the log or a canvas. Variant fixtures change what
 * is settled before boot: the language, the resource folder or who does the booting.
 */
#include "FlowSession.hpp"
#include "LogLines.hpp"
#include "MemoryPreferences.hpp"
#include "PackagedResources.hpp"
#include "RecordingCanvas.hpp"
#include "TempDir.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/scenario/Gestures.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "catalogue/CatalogueDate.hpp"
#include "catalogue/FavouriteMark.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "catalogue/SelectSatScript.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "runtime/Button.hpp"
#include "runtime/Label.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "runtime/ScrollArea.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// Upper bound on the waits, so that a condition that never holds ends in a failed check and not in
// an endless loop.
constexpr int enoughFrames = 600;

// The satellite list on the simulated phone: the packaged layouts and catalogue, a preference
// store in memory, the fixed frame step; a process started in one language.
class SatelliteListTest : public ::testing::Test {
protected:
    explicit SatelliteListTest(
        const char* language = "En",
        const std::filesystem::path& resourceFolder = test::packagedResources())
        : flow_({.resources = resourceFolder, .start = startIn(language)}) {}
    // The language is part of the process start and is handed over while flow_ is being built, so
    // it cannot be changed from a test body.
    static ProcessStart startIn(const char* language) {
        ProcessStart start;
        start.language = language;
        return start;
    }
    // Boots to the main screen.
    void SetUp() override {
        // framesUntil gives -1 on a timeout, hence the comparison with 0. A fatal failure here
        // also keeps the test body from running on a session that never reached its main screen.
        ASSERT_GT(
            framesUntil([this] { return runtime().activeScreenIndex() == Screens::main.index; }),
            0);
    }

    // The date line that the packaged resources give in a language.
    static std::string packagedDateLine(const char* language) {
        const auto readWhole = [](const std::filesystem::path& path) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            return content.str();
        };
        // Both readers report into this one string, which becomes the message of the check below.
        std::string error;
        const auto source = CatalogueDate::readSource(
            readWhole(test::packagedResources() / "satellites-source.xml"), error);
        const auto texts = CatalogueDate::readTexts(
            readWhole(test::packagedResources() / "Language" / "CatalogueDate.xml"), error);
        // A non-fatal check, because the ASSERT macros need a function returning void. On failure
        // the result is an empty line, so callers check its beginning before relying on it.
        EXPECT_TRUE(source && texts) << error;
        return source && texts ? CatalogueDate::dateLine(texts->at(language), source->date)
                               : std::string();
    }
    Runtime& runtime() { return flow_.session().runtime(); }
    Preferences& preferences() { return flow_.device().services().preferences; }
    // Looked up at each call, because loading a screen brings a new script; a reference kept from
    // before a load must not be used after it. The result is dereferenced unchecked, so the list
    // screen has to be loaded.
    LoadSatListScript& list() { return *LoadSatListScript::find(runtime()); }

    // Steps first and asks afterwards: a condition that already holds still costs one frame, and a
    // success returns at least 1. After 600 frames without success the result is -1.
    int framesUntil(const std::function<bool()>& done) {
        for (int frames = 1; frames <= enoughFrames; ++frames) {
            runtime().step();
            if (done()) {
                return frames;
            }
        }
        return -1;
    }

    // Loads the list screen in a mode; the first frame has run.
    void enterList(bool choosing) {
        // The flag is static and keeps its value from one load, or one test, to the next, so it is
        // set each time and before the load.
        ParametreScript::isChoosingOneSatScene = choosing;
        runtime().loadScreen(Screens::satelliteList.index);
        // The load shows in activeScreenIndex once this frame has run. The same frame creates the
        // first row, which the tests counting frames rely on.
        runtime().step();
        ASSERT_EQ(runtime().activeScreenIndex(), Screens::satelliteList.index);
    }
    // Runs until every visible satellite has its button.
    void completeList() {
        // Since framesUntil steps before it looks, a list that is already complete still runs
        // three frames here, counting the two below.
        ASSERT_GT(framesUntil([this] { return buttons().size() == list().allSatVsbl.size(); }), 0);
        runtime().step();
        runtime().step();
    }
    void openList(bool choosing) {
        enterList(choosing);
        completeList();
    }

    // The pointers belong to the scene, so fetch them again after a load. Tests index the result
    // as row order: entry k is the row of allSatVsbl[k].
    std::vector<SceneObject*> buttons() { return runtime().scene().findAllWithTag("satButton"); }
    // Matches the whole name, so "Astra 1K" would not find "Astra 1KR".
    SceneObject& buttonOf(const std::string& name) {
        for (SceneObject* o : buttons()) {
            if (o->get<SelectSatScript>()->satName == name) {
                return *o;
            }
        }
        // Records the failure and still has to return a reference, so it falls back to the first
        // row; at least one row must exist by then.
        ADD_FAILURE() << "no button for " << name;
        return *buttons().front();
    }
    static bool marked(const SceneObject& button) {
        return FavouriteMark::isMarked(*button.get<Button>());
    }
    // Takes a plain function pointer, so a lambda passed here cannot capture anything. Names come
    // back in row order, whatever the order in the stored text.
    std::vector<std::string> namesWhere(bool (*keep)(const SceneObject&)) {
        std::vector<std::string> names;
        for (SceneObject* o : buttons()) {
            if (keep(*o)) {
                names.push_back(o->get<SelectSatScript>()->satName);
            }
        }
        return names;
    }
    // Takes the first button in the scene whose operation matches. The fallback after a failure is
    // again the first row, so call it once a row exists.
    Button& controlWithOperation(const char* operation) {
        for (SceneObject* o : runtime().scene().all()) {
            if (Button* b = o->get<Button>(); b != nullptr && b->operation == operation) {
                return *b;
            }
        }
        ADD_FAILURE() << "no control " << operation;
        return *buttons().front()->get<Button>();
    }
    std::string storedFavourites() {
        return preferences().getString(PreferenceKeys::favorisSatellitesList);
    }
    // Writes the three keys that together name the chosen satellite, without going through a tap.
    // The callers do this before loading the list, and the visited flag and the favourites are
    // left as they were.
    void choose(const Satellite& s) {
        preferences().setString(PreferenceKeys::satName, s.name);
        preferences().setFloat(PreferenceKeys::satLongitude, s.longitude);
        preferences().setString(PreferenceKeys::satEW, s.orientation);
    }

    // Plays scenario lines; every line must hold.
    void play(const std::string& script) {
        ScenarioRunner runner(flow_.session(), flow_.device(), folder_.path(),
                              [](const std::filesystem::path&) { return std::string(); });
        // Collects what the runner reports, so that a failing script shows its own account next to
        // the non-zero result.
        std::ostringstream out;
        EXPECT_EQ(runner.run(script, out), 0) << out.str();
    }
    // Taps a point on the screen and not the object itself: a row scrolled out of view must be
    // revealed first, or the tap lands on something else.
    void tapCentre(const SceneObject& o) {
        Gestures(flow_.session(), flow_.device().phone().input())
            .tap(runtime().screenRect(o).center());
    }
    void backKey() { Gestures(flow_.session(), flow_.device().phone().input()).back(); }

    // Declared before flow_ and therefore destroyed after it, so the folder outlasts the session
    // whose scenarios are given its path.
    test::TempDir folder_;
    test::FlowSession flow_;
};

// The longitude is a magnitude and the letter gives the side. 19.2f is the same float that the
// tests expect back from the store, so it can be compared exactly.
const Satellite astra{"Astra 1KR", 19.2f, "E"};

// Pins down the pace of one row per frame, on which the tests that leave early or look at a
// half-built list depend, and the geometry of the finished rows.
TEST_F(SatelliteListTest, ButtonsFillBandsFromTheTopOneAPauseWithLabels) {
    enterList(true);
    const std::size_t n = list().allSatVsbl.size();
    ASSERT_GT(n, 50u) << "the packaged catalogue seen from the default site";
    EXPECT_EQ(buttons().size(), 1u) << "the first button comes at the end of the first frame";
    runtime().step();
    EXPECT_EQ(buttons().size(), 2u) << "one button a frame";
    completeList();
    ASSERT_EQ(buttons().size(), n);

    SceneObject* content = runtime().scene().findWithTag("content");
    ASSERT_NE(content, nullptr);
    // Five screens below its area at least, and more so that every row keeps 9 mm.
    EXPECT_LE(content->rect.offsetMin.y, -5.0f * 1920.0f);
    // The content is divided into n + 2 bands, two of them spare at the bottom, with a cap of
    // 0.02. With 98 satellites h is 0.01: row 0 spans 1.00 to 0.99 and row 97 ends at 0.02. The
    // cap applies below 48 satellites, so with the more than 50 required above the first term
    // decides.
    const float h = std::min(1.0f / static_cast<float>(n + 2), 0.02f);
    for (std::size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const SceneObject& b = *buttons()[k];
        // Anchors are fractions of the content's height counted upwards, so going down the list
        // means subtracting from 1.
        EXPECT_FLOAT_EQ(b.rect.anchorMax.y, 1.0f - static_cast<float>(k) * h);
        EXPECT_FLOAT_EQ(b.rect.anchorMin.y, 1.0f - static_cast<float>(k + 1) * h);
        EXPECT_EQ(b.get<SelectSatScript>()->satName, list().allSatVsbl[k].name);
        // Dividing by the UI scale turns screen pixels back into layout units; the half unit
        // leaves room for rounding.
        EXPECT_GE(runtime().screenRect(b).height / runtime().uiScale(), 148.0f - 0.5f);
        if (k > 0) {
            const ScreenRect above = runtime().screenRect(*buttons()[k - 1]);
            // Screen y grows upwards: the top edge of this row, y plus height, may touch the
            // bottom edge of the row before it but not pass it.
            EXPECT_LE(runtime().screenRect(b).y + runtime().screenRect(b).height, above.y)
                << "bands overlap";
        }
    }
    EXPECT_EQ(buttonOf("Astra 1KR").getInChildren<Label>()->text, "19.2 E   Astra 1KR");
    EXPECT_EQ(buttonOf("Hotbird 13G").getInChildren<Label>()->text, "13.0 E   Hotbird 13G");
    EXPECT_EQ(buttonOf("Nimiq 5").getInChildren<Label>()->text, "72.7 W   Nimiq 5");
}

TEST_F(SatelliteListTest, EachRowIsDrawnWithItsOwnLabelFromItsFirstFrame) {
    test::RecordingCanvas canvas(1080, 1920);
    ScreenRenderer renderer(canvas);
    // Attached before the list is loaded, so that the frames in which rows first appear go through
    // the recording canvas.
    runtime().setRenderer(&renderer);
    enterList(true);
    const std::size_t n = list().allSatVsbl.size();
    // Frame by frame while the rows appear: every row there that meets the list's view is drawn
    // with its satellite's label, no other, the template's own text is never drawn, and between
    // frames (where a scenario looks) each row already carries its label.
    const ScreenRect view = runtime().screenRect(*runtime().scene().find("SatList"));
    // Faults are gathered and compared with an empty list at the end, so one run names each wrong
    // row and frame instead of stopping at the first.
    std::vector<std::string> faults;
    // Starts at 2 because enterList has already run the first frame of the list.
    for (int frame = 2; frame < enoughFrames && buttons().size() < n; ++frame) {
        const std::size_t before = buttons().size();
        for (const SceneObject* b : buttons()) {
            const auto& s = *b->get<SelectSatScript>();
            if (b->getInChildren<Label>()->text !=
                SelectSatScript::labelText(s.satName, s.satLongitude, s.satEW)) {
                faults.push_back("before frame " + std::to_string(frame) + ", " + s.satName +
                                 " is labelled " + b->getInChildren<Label>()->text);
            }
        }
        runtime().step();
        // Also ends the test as soon as the list stops growing, rather than letting the loop run
        // on to its frame limit.
        ASSERT_GT(buttons().size(), before) << "a row each frame";
        if (canvas.drew("0.0 E   Satellite")) {
            faults.push_back("frame " + std::to_string(frame) + " drew the template's text");
        }
        // The rows are fetched again after the step, so the one created in this frame is already
        // held to the rule that it is drawn with its own label.
        for (const SceneObject* b : buttons()) {
            const auto& s = *b->get<SelectSatScript>();
            const std::string label =
                SelectSatScript::labelText(s.satName, s.satLongitude, s.satEW);
            // An overlap without width or height counts as not shown, so a row that merely touches
            // the edge of the view must not be drawn. The comparison below works both ways: a
            // missing label and a needless one are both faults.
            const ScreenRect seen = runtime().screenRect(*b).intersect(view);
            const bool shown = seen.width > 0.0f && seen.height > 0.0f;
            if (canvas.drew(label) != shown) {
                faults.push_back("frame " + std::to_string(frame) + (shown ? " lacks " : " drew ") +
                                 label);
            }
        }
    }
    EXPECT_EQ(buttons().size(), n);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(SatelliteListTest, ChosenSatelliteIsDisabledByNameAndExactLongitude) {
    openList(true);
    EXPECT_EQ(namesWhere([](const SceneObject& b) { return !b.get<Button>()->interactable; }),
              std::vector<std::string>{})
        << "first visit";

    play("tap-label 19.2 E   Astra 1KR\nwait 0.1\nexpect-screen 1\n");
    openList(true);
    EXPECT_EQ(namesWhere([](const SceneObject& b) { return !b.get<Button>()->interactable; }),
              std::vector<std::string>{"Astra 1KR"})
        << "Astra 1M at the same longitude stays enabled";

    // Another longitude under the same name, or another name, disables nothing.
    for (const Satellite& stored :
         {Satellite{"Astra 1KR", 19.3f, "E"}, Satellite{"Astra", 19.2f, "E"}}) {
        // Overwrites the choice left by the tap above. 19.3 under the right name and 19.2 under
        // the name "Astra" each match in one part only, and both parts are needed to disable a
        // row.
        choose(stored);
        openList(true);
        EXPECT_EQ(namesWhere([](const SceneObject& b) { return !b.get<Button>()->interactable; }),
                  std::vector<std::string>{})
            << stored.name << " " << stored.longitude;
    }
}

// A row's part by name: its label, and whether it shows.
Label& partLabel(const SceneObject& row, const char* name) {
    // The part must exist in the row and hold a label somewhere below it; neither is checked for
    // null.
    return *row.findChild(name)->getInChildren<Label>();
}
bool partShown(const SceneObject& row, const char* name) {
    // Asks for the state in the hierarchy, so a part that is itself active under an inactive
    // parent counts as hidden.
    return row.findChild(name)->activeInHierarchy();
}

// From the default site (Paris): each row's elevation and azimuth with one decimal, rows below
// 5 degrees greyed, and the chosen satellite ticked, in the middle of the list's view.
TEST_F(SatelliteListTest, RowsShowTheirAnglesGreyLowOnesAndTickTheChosenOneInView) {
    choose(astra);
    openList(true);
    const SceneObject& chosen = buttonOf("Astra 1KR");
    EXPECT_EQ(partLabel(chosen, "SatElevation").text, "El 31.6°");
    EXPECT_EQ(partLabel(chosen, "SatAzimuth").text, "Az 158.0°");
    EXPECT_TRUE(partShown(chosen, "SatTick"));
    EXPECT_GT(runtime().screenRect(*chosen.findChild("SatAzimuth")).y,
              runtime().screenRect(*chosen.findChild("SatElevation")).y)
        << "azimuth first, as on every screen";
    EXPECT_FALSE(partShown(buttonOf("Astra 1M"), "SatTick")) << "same longitude, not chosen";

    const SceneObject& low = buttonOf("Nimiq 5"); // 1.1 degrees up
    EXPECT_EQ(partLabel(low, "SatElevation").text, "El 1.1°");
    // Compared with the chosen row and not with a fixed grey, so the shade may change as long as
    // low rows differ from it. Nimiq 5 at 1.1 degrees is under the limit of 5, Astra 1KR at 31.6
    // is well above.
    EXPECT_NE(partLabel(low, "SatButtonText").color, partLabel(chosen, "SatButtonText").color);
    EXPECT_EQ(partLabel(low, "SatAzimuth").color, partLabel(low, "SatButtonText").color);
    EXPECT_EQ(partLabel(buttonOf("Hotbird 13G"), "SatButtonText").color, Color::white());

    const ScreenRect view = runtime().screenRect(*runtime().scene().find("SatList"));
    const ScreenRect row = runtime().screenRect(chosen);
    EXPECT_NEAR(row.y + row.height * 0.5f, view.y + view.height * 0.5f, 1.0f)
        << "the list opens on the chosen satellite";

    // A drag by the user is not undone by the rows still coming.
    enterList(true);
    // The choice is still stored, so this load scrolls to Astra 1KR again once its row exists. The
    // drag has to come after that, or the opening scroll would rightly move the list.
    ASSERT_GT(framesUntil([&] {
                  const auto rows = buttons();
                  return std::any_of(rows.begin(), rows.end(), [](const SceneObject* o) {
                      return o->get<SelectSatScript>()->satName == "Astra 1KR";
                  });
              }),
              0);
    runtime().step();
    // Looked up after the second load, since the scroll area of the first one went with its
    // screen.
    ScrollArea& scroll = *runtime().scene().find("SatList")->get<ScrollArea>();
    scroll.scrollBy(-50.0f);
    // The offset is read back and not computed from the 50 units, so the check holds even if the
    // area limits the movement.
    const float dragged = scroll.offset();
    completeList();
    EXPECT_FLOAT_EQ(scroll.offset(), dragged);
}

// WCAG's relative luminance of an sRGB pixel, and the contrast of two.
double luminance(const Picture& p, int x, int y) {
    // Four bytes a pixel, rows from the top with no padding: in a picture 1080 wide, x 10 and y 2
    // give (2 * 1080 + 10) * 4 = 8680. The fourth byte is not used.
    const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 4;
    const auto linear = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.rgba[at]) + 0.7152 * linear(p.rgba[at + 1]) +
           0.0722 * linear(p.rgba[at + 2]);
}
// The order of the arguments does not matter. Equal luminances give 1, white against black gives
// 1.05 / 0.05 = 21.
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Favourites mode: a marked row carries the tick, and its tick plate stands out from an
// unmarked row's by 3:1 at least, as drawn; a tap and select-all move the tick with the mark.
TEST_F(SatelliteListTest, MarkedFavouriteDiffersByATickAndContrast) {
    // Stored before the list loads, so that the row is created already marked. An entry is name,
    // longitude and side separated by semicolons and closed by a bar.
    preferences().setString(PreferenceKeys::favorisSatellitesList, "Astra 1KR;19.2;E|");
    // Real pixels are needed for the contrast, so this renderer draws to a screen that can be
    // captured, not to the canvas that records texts.
    HeadlessScreen screen(1080, 1920);
    ScreenRenderer renderer(screen.canvas());
    runtime().setRenderer(&renderer);
    openList(false);
    SceneObject& astraRow = buttonOf("Astra 1KR");
    SceneObject& other = buttonOf("Astra 1M");
    EXPECT_EQ(partLabel(astraRow, "SatTickMark").text, "✓");
    EXPECT_EQ(partLabel(other, "SatTickMark").text, "");

    const auto plateLuminance = [&](const SceneObject& row) {
        ScrollArea& scroll = *runtime().scene().find("SatList")->get<ScrollArea>();
        scroll.reveal(row);
        // The frame has to run between the scroll and the capture; without it the picture would
        // still show the list at its old position.
        runtime().step();
        const Picture p = screen.capture();
        // Taken after the scroll as well. Rectangles count y from the bottom and the picture
        // counts from the top: a plate at y 1000 and 100 high begins at picture row 820 and is
        // sampled at row 826.
        const ScreenRect plate = runtime().screenRect(*row.findChild("SatTick"));
        // A corner of the plate, clear of the tick's stroke; y from the top of the picture.
        return luminance(p, static_cast<int>(plate.x + 6.0f),
                         static_cast<int>(1920.0f - (plate.y + plate.height) + 6.0f));
    };
    EXPECT_GE(contrast(plateLuminance(astraRow), plateLuminance(other)), 3.0);

    tapCentre(other);
    EXPECT_EQ(partLabel(other, "SatTickMark").text, "✓");
    play("tap-button ToutDeselectionner\n");
    EXPECT_EQ(partLabel(astraRow, "SatTickMark").text, "");
    EXPECT_EQ(partLabel(other, "SatTickMark").text, "");
    play("tap-button ToutSelectionner\n");
    EXPECT_EQ(partLabel(buttonOf("Nimiq 5"), "SatTickMark").text, "✓");
}

TEST_F(SatelliteListTest, ChoosingStoresTheSatelliteAndTheDefaultFavouritesAndLoadsMainAtOnce) {
    // An entry that the defaults do not contain, so that its absence afterwards shows the old text
    // was replaced and not added to.
    preferences().setString(PreferenceKeys::favorisSatellitesList, "Edited;1;E|");
    openList(true);
    // Copied before the tap, so that the expected favourites do not depend on the list once the
    // choice has begun to leave it.
    const std::vector<Satellite> visible = list().allSatVsbl;
    SceneObject& button = buttonOf("Astra 1KR");
    ScrollArea* scroll = nullptr;
    // Climbs from the row through its parents and stops at the nearest scroll area, or with null
    // at the root.
    for (SceneObject* o = &button; o != nullptr && scroll == nullptr; o = o->parent()) {
        scroll = o->get<ScrollArea>();
    }
    ASSERT_NE(scroll, nullptr);
    scroll->reveal(button);
    tapCentre(button);

    EXPECT_EQ(preferences().getString(PreferenceKeys::satName), "Astra 1KR");
    EXPECT_EQ(preferences().getFloat(PreferenceKeys::satLongitude), 19.2f);
    EXPECT_EQ(preferences().getString(PreferenceKeys::satEW), "E");
    EXPECT_TRUE(preferences().hasKey(PreferenceKeys::isListSceneVisited));
    EXPECT_TRUE(ParametreScript::isListSceneVisited);
    // The expected text comes from the catalogue's own functions, so this checks that the defaults
    // for this choice are stored, not which satellites the defaults are.
    EXPECT_EQ(storedFavourites(), SatelliteCatalogue::writeFavourites(
                                      SatelliteCatalogue::defaultFavourites(visible, astra)));
    EXPECT_EQ(storedFavourites().find("Edited"), std::string::npos);
    // No fade: the main screen is there in the next frame.
    runtime().step();
    EXPECT_EQ(runtime().activeScreenIndex(), Screens::main.index);
}

TEST_F(SatelliteListTest, SatelliteBelowTheHorizonShowsTheMessageAndStoresNothing) {
    // The list must be built while the site still sees the satellite; from Sydney the row would
    // not be there to tap.
    openList(true);
    // The site moves after the list was built: Sydney sees nothing at 19.2 E.
    ParametreScript::centerLocation = GoogleMapLocation{"", -33.87, 151.21};
    // find gives null for the message while it is hidden, which is how its absence is checked
    // here.
    SceneObject* message = runtime().scene().find("SatInvisibleMessage");
    EXPECT_EQ(message, nullptr) << "hidden at first";
    play("tap-label Astra 1KR\nwait 0.5\nexpect-screen 2\n"
         "expect-text This satellite is below the horizon\n");
    // The refusal has to come before the first write: besides the choice itself, neither the
    // visited flag nor the default favourites may be stored.
    for (std::string_view key :
         {PreferenceKeys::satName, PreferenceKeys::satLongitude, PreferenceKeys::satEW,
          PreferenceKeys::isListSceneVisited, PreferenceKeys::favorisSatellitesList}) {
        EXPECT_FALSE(preferences().hasKey(key)) << key;
    }
    play("tap-button OnOkPressed\nexpect-no-text This satellite is below the horizon\n");
}

TEST_F(SatelliteListTest, TitlesAndTextsByModeInEnglish) {
    openList(true);
    EXPECT_EQ(list().m_TitreGO->text, "Choose a satellite");
    EXPECT_FALSE(list().m_PanalButton->activeSelf());
    EXPECT_EQ(list().m_ToutSelect->text, "Select all");
    EXPECT_EQ(list().m_ToutDeselect->text, "Deselect all");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins this way; the rest of the wording is left open.
    EXPECT_EQ(list().m_MessageSatInvisible->text.rfind("This satellite is below", 0), 0u);
    openList(false);
    EXPECT_EQ(list().m_TitreGO->text, "Select the satellites to show");
    EXPECT_TRUE(list().m_PanalButton->activeSelf());
}

// The date line is set when the screen is created, so it is there at the first drawing.
TEST_F(SatelliteListTest, DateLineStandsUnderTheTitleInSmallerTypeInBothModes) {
    // Guards the comparisons below: packagedDateLine returns an empty line when a resource cannot
    // be read, and that must not serve as the expected text.
    ASSERT_EQ(packagedDateLine("En").rfind("Positions as of ", 0), 0u);
    for (const bool choosing : {true, false}) {
        SCOPED_TRACE(choosing ? "choose-one mode" : "favourites mode");
        // Runs one frame only and does not wait for the rows, since the line must not depend on
        // the list being complete.
        enterList(choosing);
        const SceneObject* date = runtime().scene().find("DateText");
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->get<Label>()->text, packagedDateLine("En"));
        play("expect-text " + packagedDateLine("En") + "\n");

        const ScreenRect line = runtime().screenRect(*date);
        const ScreenRect title = runtime().screenRect(list().m_TitreGO->object());
        const ScreenRect bar = runtime().screenRect(*runtime().scene().find("TitleBar"));
        EXPECT_LE(line.y + line.height, title.y) << "under the title";
        EXPECT_GE(line.y, bar.y) << "inside the title bar";
        EXPECT_EQ(line.x, title.x) << "aligned with the title";
        EXPECT_LT(date->get<Label>()->fontSize, list().m_TitreGO->fontSize);
    }
}

// A language of its own needs a fixture of its own, because the process start is fixed in the base
// constructor before a test body runs.
class SatelliteListFrenchTest : public SatelliteListTest {
protected:
    SatelliteListFrenchTest() : SatelliteListTest("Fr") {}
};

TEST_F(SatelliteListFrenchTest, TitlesFromTheTableAndBuiltInTexts) {
    openList(false);
    EXPECT_EQ(list().m_TitreGO->text, "Sélectionnez les satellites à afficher");
    EXPECT_EQ(list().m_ToutSelect->text, "Tout sélectionner");
    EXPECT_EQ(list().m_ToutDeselect->text, "Tout désélectionner");
    openList(true);
    EXPECT_EQ(list().m_TitreGO->text, "Choisissez un satellite");
}

TEST_F(SatelliteListFrenchTest, DateLineInFrench) {
    openList(true);
    ASSERT_EQ(packagedDateLine("Fr").rfind("Positions au ", 0), 0u);
    play("expect-text " + packagedDateLine("Fr") + "\n");
}

// The folder has to be ready before the base class builds the session, which is earlier than this
// class could initialise a member. A static function called in the base initialiser meets that
// order.
class DateLineWithoutSourceTest : public SatelliteListTest {
protected:
    DateLineWithoutSourceTest() : SatelliteListTest("En", resourcesWithoutSource()) {}

    // A copy of the packaged resources without the catalogue's source resource.
    static std::filesystem::path resourcesWithoutSource() {
        // Static, so the copy is made once and lives until the process ends, however many sessions
        // read from it.
        static const test::TempDir copy;
        static const bool copied = [] {
            std::filesystem::copy(test::packagedResources(), copy.path(),
                                  std::filesystem::copy_options::recursive);
            // remove returns true only if the file was there, so a renamed resource makes the
            // check below fail instead of leaving the tests with an unchanged copy.
            return std::filesystem::remove(copy / "satellites-source.xml");
        }();
        EXPECT_TRUE(copied);
        return copy.path();
    }
};

TEST_F(DateLineWithoutSourceTest, LineIsHiddenWithAnErrorAndTheListStillWorks) {
    openList(true);
    EXPECT_EQ(runtime().scene().find("DateText"), nullptr);
    // Compared as a whole list, so a second error line in the log would fail the test too.
    EXPECT_EQ(test::errorLines(flow_.device().log()),
              std::vector<std::string>{"Catalogue date line: satellites-source: no such resource"});
    EXPECT_GT(buttons().size(), 50u);
}

TEST_F(SatelliteListTest, StoredFavouritesAreMarkedWhicheverTheirSide) {
    // Astra 1KR stored with the other side; Hotbird 13G with another longitude.
    preferences().setString(PreferenceKeys::favorisSatellitesList,
                            "Astra 1KR;19.2;W|Nimiq 5;72.7;W|Hotbird 13G;13.1;E|");
    openList(false);
    // Matching goes by name and longitude and ignores the side: Astra 1KR is marked despite its W,
    // Hotbird 13G at 13.1 is not. Nimiq 5 comes first because its row does, though it is stored
    // second.
    EXPECT_EQ(namesWhere(marked), (std::vector<std::string>{"Nimiq 5", "Astra 1KR"}));
    EXPECT_EQ(buttonOf("Astra 1KR").get<Button>()->normalColor, FavouriteMark::favourite);

    // A tap toggles the mark; nothing is stored before leaving.
    SceneObject& nimiq = buttonOf("Nimiq 5");
    tapCentre(nimiq);
    EXPECT_FALSE(marked(nimiq));
    EXPECT_EQ(nimiq.get<Button>()->normalColor, FavouriteMark::plain);
    tapCentre(nimiq);
    EXPECT_TRUE(marked(nimiq));
    EXPECT_EQ(storedFavourites(), "Astra 1KR;19.2;W|Nimiq 5;72.7;W|Hotbird 13G;13.1;E|");

    // Leaving stores the marked buttons' own satellites, in button order.
    tapCentre(nimiq);
    backKey();
    // The text is rebuilt from the rows: Astra 1KR gets its real side E in place of the stored W,
    // and the Hotbird 13G entry, which marked no row, is gone.
    EXPECT_EQ(storedFavourites(), "Astra 1KR;19.2;E|");
}

TEST_F(SatelliteListTest, ColourCloseToTheFavouriteDoesNotCount) {
    openList(false);
    Button& b = *buttons().front()->get<Button>();
    Color almost = FavouriteMark::favourite;
    // Differs from the favourite colour in alpha alone. The mark is read from the button's colour
    // by exact comparison, so whoever sets it must use the constant itself.
    almost.a = 0.999f;
    b.normalColor = almost;
    EXPECT_FALSE(FavouriteMark::isMarked(b));
    backKey();
    EXPECT_EQ(storedFavourites(), "");
}

TEST_F(SatelliteListTest, NeverStoredFavouritesMarkNothingAndLeavingStoresAnEmptyText) {
    openList(false);
    EXPECT_EQ(namesWhere(marked), std::vector<std::string>{});
    // hasKey separates favourites that were never stored from an empty text that was, a difference
    // the text alone need not show.
    ASSERT_FALSE(preferences().hasKey(PreferenceKeys::favorisSatellitesList));
    // Leaves by the button on the screen, where other tests use the back key; both have to store
    // the favourites.
    play("tap-button Retour\n");
    EXPECT_TRUE(preferences().hasKey(PreferenceKeys::favorisSatellitesList));
    EXPECT_EQ(storedFavourites(), "");
}

TEST_F(SatelliteListTest, SelectAllThenBackStoresEveryVisibleSatelliteInButtonOrder) {
    choose(astra); // the disabled chosen button is taken too
    // Not openList, because the two controls have to be seen while rows are still missing.
    enterList(false);
    Button& selectAll = controlWithOperation("ToutSelectionner");
    Button& deselectAll = controlWithOperation("ToutDeselectionner");
    EXPECT_FALSE(selectAll.interactable) << "inactive while the list builds";
    EXPECT_FALSE(deselectAll.interactable);
    // Half a second is 30 frames at 60 a second, so about 31 rows exist by now, fewer than the
    // more than 50 the catalogue gives.
    runtime().runFor(0.5);
    EXPECT_FALSE(selectAll.interactable);
    completeList();
    EXPECT_TRUE(selectAll.interactable) << "active once the last button exists";
    EXPECT_TRUE(deselectAll.interactable);
    EXPECT_FALSE(buttonOf("Astra 1KR").get<Button>()->interactable);

    play("tap-button ToutSelectionner\ntap-button Retour\n");
    EXPECT_EQ(storedFavourites(), SatelliteCatalogue::writeFavourites(list().allSatVsbl));

    // The list is still up after the first Retour, so the same rows serve for a second round,
    // which must overwrite the full text with an empty one.
    play("tap-button ToutDeselectionner\ntap-button Retour\n");
    EXPECT_EQ(namesWhere(marked), std::vector<std::string>{});
    EXPECT_EQ(storedFavourites(), "");
}

// Leaving while rows are missing must not lose favourites whose rows had no chance to appear. The
// stored text is therefore put together from the marks of the rows shown and the old entries of
// those still to come.
TEST_F(SatelliteListTest, LeavingEarlyKeepsTheFavouritesNotShownYet) {
    struct Case {
        const char* what;
        int framesBeforeLeaving;
        bool unmarkFirst; // the user unmarks the first favourite before leaving
        const char* stored;
    };
    // Hispasat 74W-1 is the first row, Astra 1KR and Thaicom 8 come later than five frames, and
    // Gone has no row at all. With no row built the text stays as it is; after five frames Gone is
    // dropped and the two late ones are kept; unmarking the first row then removes Hispasat as
    // well.
    const char* favourites = "Hispasat 74W-1;74;W|Astra 1KR;19.2;E|Thaicom 8;78.5;E|Gone;1;E|";
    const Case cases[] = {
        {"before the first button", 0, false, favourites},
        {"after a few buttons", 5, false, "Hispasat 74W-1;74;W|Astra 1KR;19.2;E|Thaicom 8;78.5;E|"},
        {"after unmarking a shown one", 5, true, "Astra 1KR;19.2;E|Thaicom 8;78.5;E|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the full text again, since leaving in the case before has
        // rewritten it.
        preferences().setString(PreferenceKeys::favorisSatellitesList, favourites);
        ParametreScript::isChoosingOneSatScene = false;
        // Loads without enterList, which would run a frame and so create the first button before
        // the first case could leave.
        runtime().loadScreen(Screens::satelliteList.index);
        if (c.framesBeforeLeaving > 0) {
            // Five frames make about five rows; the limit of 10 below confirms that the list is
            // still being built when it is left.
            runtime().runFor(c.framesBeforeLeaving / 60.0);
            ASSERT_LT(buttons().size(), 10u);
            if (c.unmarkFirst) {
                SelectSatScript& first = *buttons().front()->get<SelectSatScript>();
                // Makes sure the row about to be unmarked is the one missing from the expected
                // text.
                ASSERT_EQ(first.satName, "Hispasat 74W-1");
                first.SelectSat();
            }
            backKey();
        } else {
            // The back key is handled in the first frame, before its end creates a button.
            flow_.device().phone().input().pressBack();
            runtime().step();
        }
        EXPECT_EQ(storedFavourites(), c.stored);
    }
}

TEST_F(SatelliteListTest, ChooseOneBackFadesToMainAndStoresNothing) {
    preferences().setString(PreferenceKeys::favorisSatellitesList, "Astra 1KR;19.2;E|");
    openList(true);
    backKey();
    EXPECT_EQ(storedFavourites(), "Astra 1KR;19.2;E|");
    EXPECT_EQ(runtime().activeScreenIndex(), Screens::satelliteList.index)
        << "fades before loading";
    // More than 60 frames is more than a second at 60 a second. A timeout gives -1 and fails here
    // too. Choosing a satellite, by contrast, loads the main screen without this fade.
    EXPECT_GT(framesUntil([this] { return runtime().activeScreenIndex() == Screens::main.index; }),
              60);
}

// What a test driving the page by pointer waits on: a row below the viewport says how far its
// list must move and takes no tap; once moved it is shown whole and reachable, the first row
// then above it and out of reach.
TEST_F(SatelliteListTest, RowsTellTheirTravelIntoViewAndAreReachableOnlyWhenShown) {
    enterList(true);
    completeList();
    SceneObject& first = *buttons().front();
    SceneObject& last = *buttons().back();
    EXPECT_TRUE(ScreenQuery::reachable(runtime(), first));
    EXPECT_EQ(ScreenQuery::revealTravel(runtime(), first), 0.0f);

    // The travel is signed: positive for a row below the view, negative for one above it, zero for
    // one in view. Its sign fits scrollBy, so it can be passed on unchanged.
    const float travel = ScreenQuery::revealTravel(runtime(), last);
    ASSERT_GT(travel, 0.0f) << "the last row lies below the viewport";
    EXPECT_FALSE(ScreenQuery::reachable(runtime(), last));
    ScreenQuery::enclosingScrollArea(last)->scrollBy(travel);
    EXPECT_EQ(ScreenQuery::revealTravel(runtime(), last), 0.0f);
    EXPECT_TRUE(ScreenQuery::reachable(runtime(), last));
    EXPECT_LT(ScreenQuery::revealTravel(runtime(), first), 0.0f);
    EXPECT_FALSE(ScreenQuery::reachable(runtime(), first));
}

TEST_F(SatelliteListTest, QuitOnTheListForgetsTheChosenSatellite) {
    choose(astra);
    openList(true);
    // Started first, so that the status Stopped at the end comes from quitting and not from a
    // service that never ran.
    flow_.device().phone().location().start();
    flow_.session().quit();
    for (std::string_view key :
         {PreferenceKeys::satName, PreferenceKeys::satLongitude, PreferenceKeys::satEW}) {
        EXPECT_FALSE(preferences().hasKey(key)) << key;
    }
    EXPECT_EQ(flow_.device().phone().location().status(), LocationStatus::Stopped);
}

class ListScenarioTest : public SatelliteListTest {
protected:
    void SetUp() override {} // the scenario boots the application itself
};

TEST_F(ListScenarioTest, PackagedScenarioChoosesASatelliteFromTheList) {
    std::ifstream file(test::packagedResources() / "scenarios" / "list.txt");
    // Without this check a missing file would give an empty script, which has no line that could
    // fail.
    ASSERT_TRUE(file) << "no list scenario";
    std::ostringstream script;
    script << file.rdbuf();
    play(script.str());
}

// Stands outside the fixture because the layout must be altered on disk before the session is
// built. The application still boots, as the fault lies in the list's layout alone, and the error
// has to come out of a step with its text intact.
TEST(SatelliteListTemplateFaultTest, LayoutErrorOfTheButtonTemplateLeavesTheFrameWithItsMessage) {
    // The packaged resources with a button template whose controller class does not exist.
    test::TempDir resources;
    std::filesystem::copy(test::packagedResources(), resources.path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path list = resources / "layouts" / "2.xml";
    std::stringstream layout;
    layout << std::ifstream(list).rdbuf();
    std::string text = layout.str();
    const std::string good = R"(<controller class="SelectSatScript"/>)";
    // Stops here if the template is worded differently; replace would otherwise be given npos as a
    // position and throw.
    ASSERT_NE(text.find(good), std::string::npos);
    text.replace(text.find(good), good.size(), R"(<controller class="NoSuchScript"/>)");
    // The temporary stream closes at the end of this statement, so the altered layout is
    // completely written before the session below reads it.
    std::ofstream(list) << text;

    test::FlowSession flow({.resources = resources.path()});
    ASSERT_GT(
        flow.framesUntil([&] { return flow.runtime().activeScreenIndex() == Screens::main.index; },
                         enoughFrames),
        0);
    ParametreScript::isChoosingOneSatScene = true;
    flow.runtime().loadScreen(Screens::satelliteList.index);
    std::string error;
    // Ends at the first error caught. The load above stands outside the try block, so the error is
    // expected from a frame and not from loadScreen.
    for (int frame = 0; frame < enoughFrames && error.empty(); ++frame) {
        try {
            flow.runtime().step();
        } catch (const LayoutError& e) {
            error = e.what();
        }
    }
    // If nothing was thrown the text is still empty and both searches fail, so a fault that passes
    // in silence is caught as well.
    for (const char* named : {"layouts/2.xml", "NoSuchScript"}) {
        EXPECT_NE(error.find(named), std::string::npos) << named << " in '" << error << "'";
    }
}

} // namespace
} // namespace dovrel
