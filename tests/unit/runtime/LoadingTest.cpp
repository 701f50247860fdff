#include "FileText.hpp"
#include "LogLines.hpp"
#include "RuntimeFixture.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "core/ParametreScript.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"

#include <filesystem>
#include <gmock/gmock.h>

namespace dovrel::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class LoadingTest : public RuntimeFixture {
protected:
    void SetUp() override {
        // Each LoadingTest case starts with this layout as screen 1, while boot supplies screen 0,
        // named "Test". A test that needs a different screen 1 writes over this one.
        writeScreen(1, "Second", R"(<object name="New"><controller class="Probe"/></object>)");
    }
    static constexpr const char* first = R"(
        <object name="Old1"><controller class="Probe"/></object>
        <object name="Old2"><controller class="Probe"/></object>)";
    // Makes Old1 run request in its every-frame handler of frame 2.
    void onFrameTwo(std::function<void(Runtime&)> request) {
        // The hook is called after this function has returned, so request is captured by value.
        probes.hook = [request](Probe& p, Moment m) {
            // The hook runs for each probe at each moment, and these conditions narrow it to a
            // single call. boot has already run frame 1 when it returns, so frame 2 is the test's
            // first frame().
            if (p.object().name() == "Old1" && m == Moment::EveryFrame &&
                p.runtime().clock().frameCount() == 2) {
                request(p.runtime());
            }
        };
    }
};

// Prepared during the fade before it, a screen's load finds its pictures decoded (the very ones
// the preparation decoded, about preparedPixelsPerFrame pixels a frame), and once it is loaded
// the preparation holds none.
TEST_F(LoadingTest, PreparedScreenFindsItsPicturesDecoded) {
    // 120 x 170 and 128 x 128, then 720 x 720 (past the frame's share), then 512 x 512.
    harness.copyPictures({"pin", "power", "compass_rose", "needle"});
    static_assert(720 * 720 > Runtime::preparedPixelsPerFrame &&
                  512 * 512 >= Runtime::preparedPixelsPerFrame &&
                  120 * 170 + 128 * 128 < Runtime::preparedPixelsPerFrame);
    writeScreen(2, "Pictures", R"(<object name="Pin"><image picture="images/pin"/></object>
        <object name="Power"><image picture="images/power"/></object>
        <object name="Rose"><image picture="images/compass_rose"/></object>
        <object name="Needle"><image picture="images/needle"/></object>)");
    Runtime& rt = boot(first);
    Resources& resources = harness.device().services().resources;
    // Asked for, a picture nothing holds is decoded and let go at once.
    const auto decoded = [&](const char* name) {
        const std::weak_ptr<Picture> picture = resources.picture(std::string("images/") + name);
        return !picture.expired();
    };
    rt.prepareScreen(2);
    frame(); // the layout's picture names
    EXPECT_FALSE(decoded("pin"));
    frame(); // the small ones, and the one that passes the frame's share
    EXPECT_TRUE(decoded("pin")) << "decoded and held by the preparation";
    EXPECT_TRUE(decoded("power"));
    EXPECT_TRUE(decoded("compass_rose"));
    EXPECT_FALSE(decoded("needle")) << "left for the next frame";
    frame();
    EXPECT_TRUE(decoded("needle"));
    EXPECT_EQ(rt.activeScreenIndex(), 0) << "nothing of the screen shown";

    const std::weak_ptr<Picture> pin = resources.picture("images/pin");
    const std::weak_ptr<Picture> needle = resources.picture("images/needle");
    rt.loadScreen(2);
    frame();
    EXPECT_EQ(component<Image>("Pin").picture, pin.lock()) << "not decoded again";
    EXPECT_EQ(component<Image>("Needle").picture, needle.lock());
    rt.loadScreen(0);
    frame();
    EXPECT_TRUE(pin.expired()) << "the preparation gave its pictures to the screen";
    EXPECT_TRUE(needle.expired());
}

// Asked without a fade, a prepared load waits for its preparation while the shown screen goes
// on, and comes at the start of the frame after the preparation is complete.
TEST_F(LoadingTest, PreparedLoadComesOnceItsPicturesAreDecoded) {
    harness.copyPictures({"compass_rose", "needle"});
    writeScreen(1, "Second", R"(<object name="New"><controller class="Probe"/>
        <image picture="images/compass_rose"/></object>
        <object name="Needle"><image picture="images/needle"/></object>)");
    Runtime& rt = boot(first);
    rt.loadScreenPrepared(1);
    // Names, the rose, the needle: three frames of the old screen.
    for (int i = 0; i < 3; ++i) {
        EXPECT_THAT(frame(), ElementsAre("Old1.everyFrame", "Old2.everyFrame")) << i;
    }
    EXPECT_THAT(frame(), ElementsAre("New.created", "New.becameActive", "New.beforeFirstFrame",
                                     "New.everyFrame"));
    EXPECT_EQ(rt.activeScreenIndex(), 1);
}

// A load asked after a prepared one replaces it: the latest asked is the screen loaded, once.
TEST_F(LoadingTest, LaterLoadReplacesAWaitingPreparedLoad) {
    harness.copyPictures({"compass_rose"});
    writeScreen(2, "Pictures", R"(<object name="Rose"><image picture="images/compass_rose"/>
        </object>)");
    Runtime& rt = boot(first);
    rt.loadScreenPrepared(2);
    rt.loadScreen(1);
    frame();
    EXPECT_EQ(rt.activeScreenIndex(), 1);
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    EXPECT_EQ(rt.activeScreenIndex(), 1) << "the prepared load was dropped";

    rt.loadScreen(2);
    rt.loadScreenPrepared(0);
    frame();
    EXPECT_EQ(rt.activeScreenIndex(), 1) << "waits for the preparation of screen 0";
    frame();
    EXPECT_EQ(rt.activeScreenIndex(), 0);

    // A fade towards another screen begun meanwhile (its preparation asked) wins.
    rt.loadScreenPrepared(1);
    rt.prepareScreen(2);
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    rt.loadScreenPrepared(2);
    frame();
    EXPECT_EQ(rt.activeScreenIndex(), 2) << "prepared already";
}

// A picture the shown screen and the next both show is the same decoded picture on both, loaded
// with or without a preparation, so its texture is kept too; one only the old screen showed is
// let go with it.
TEST_F(LoadingTest, PictureBothScreensShowIsNotDecodedAgain) {
    harness.copyPictures({"pin", "power"});
    writeScreen(1, "Second", R"(<object name="Pin"><image picture="images/pin"/></object>)");
    writeScreen(2, "Third", R"(<object name="Pin"><image picture="images/pin"/></object>
        <object name="Power"><image picture="images/power"/></object>)");
    Runtime& rt = boot(first);
    rt.loadScreen(2);
    frame();
    const std::weak_ptr<Picture> pin = component<Image>("Pin").picture;
    const std::weak_ptr<Picture> power = component<Image>("Power").picture;
    rt.loadScreen(1);
    frame();
    EXPECT_EQ(component<Image>("Pin").picture, pin.lock()) << "loaded directly";
    EXPECT_TRUE(power.expired());
    rt.loadScreenPrepared(2);
    while (rt.activeScreenIndex() != 2) {
        frame();
    }
    EXPECT_EQ(component<Image>("Pin").picture, pin.lock()) << "prepared";
}

TEST_F(LoadingTest, LoadReplacesTheScreenAtTheStartOfTheNextFrame) {
    onFrameTwo([](Runtime& rt) { rt.loadScreen(1); });
    Runtime& rt = boot(first);
    // The ten-second wait cannot finish within the few frames run here, so the task count of 0
    // further down can only come from the load. The lambda captures nothing because its closure is
    // gone once this statement ends, while the coroutine lives on.
    object("Old1").startTask([]() -> Task { co_await seconds(10.0f); }());
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    EXPECT_EQ(rt.activeScreen()->name, "Test");

    EXPECT_THAT(frame(), ElementsAre("Old1.everyFrame", "Old2.everyFrame"))
        << "the rest of the frame still runs on the old screen";
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    EXPECT_EQ(probes.freed, 0);

    EXPECT_THAT(frame(), ElementsAre("New.created", "New.becameActive", "New.beforeFirstFrame",
                                     "New.everyFrame"));
    EXPECT_EQ(rt.activeScreenIndex(), 1);
    EXPECT_EQ(rt.activeScreen()->file, "layouts/1.xml");
    EXPECT_EQ(probes.freed, 2);
    EXPECT_EQ(rt.tasks().count(), 0) << "the old screen's tasks ended with it";
    // The frame that loads a screen is time 0 of that screen, but the clock since the start is not
    // reset. Frame 1 is at 0, so frame 4 is at 3/60 s, while the screen loaded in frame 3 is then
    // at 1/60 s.
    EXPECT_EQ(rt.clock().timeSinceScreenLoaded(), 0.0);
    frame();
    EXPECT_NEAR(rt.clock().timeSinceScreenLoaded(), 1.0 / 60.0, 1e-7);
    EXPECT_NEAR(rt.clock().timeSinceStart(), 3.0 / 60.0, 1e-7);
}

TEST_F(LoadingTest, LoadByNameCompletesOnTheNextFrame) {
    onFrameTwo([](Runtime& rt) { rt.loadScreenAsync("Second"); });
    Runtime& rt = boot(first);
    frame();
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    EXPECT_THAT(frame(), ElementsAre("New.created", "New.becameActive", "New.beforeFirstFrame",
                                     "New.everyFrame"));
    EXPECT_EQ(rt.activeScreenIndex(), 1);
    EXPECT_EQ(rt.activeScreen()->name, "Second");
}

// Where the resources arrive while the application runs (the web app's after the first screen's
// first frame), the first screen loads at once; a later load or preparation, asked for before they
// are all there (the next screen's layout not yet among them), waits for them and then happens
// on the next frame.
TEST_F(LoadingTest, ALoadAfterTheFirstWaitsUntilEveryResourceIsThere) {
    bool arrived = false;
    harness.resourcesArrived = [&arrived] { return arrived; };
    Runtime& rt = boot(first);
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    Resources& resources = harness.device().services().resources;
    EXPECT_FALSE(resources.complete());

    rt.prepareScreen(2);
    rt.loadScreenAsync("Pictures");
    for (int i = 0; i < 3; ++i) {
        EXPECT_THAT(frame(), ElementsAre("Old1.everyFrame", "Old2.everyFrame"));
    }
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    EXPECT_THAT(errorLines(harness.device().log()), IsEmpty()) << "the name is looked up later";

    harness.copyPictures({"pin"});
    writeScreen(2, "Pictures", R"(<object name="Pin"><image picture="images/pin"/></object>)");
    arrived = true;
    frame();
    EXPECT_EQ(rt.activeScreenIndex(), 2);
    EXPECT_NE(component<Image>("Pin").picture, nullptr);
}

TEST_F(LoadingTest, LoadByUnknownNameIsLoggedAndChangesNothing) {
    Runtime& rt = boot(first);
    rt.loadScreenAsync("Nowhere");
    EXPECT_THAT(frame(), ElementsAre("Old1.everyFrame", "Old2.everyFrame"));
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    EXPECT_TRUE(harness.device().log().contains("Nowhere"));
}

TEST_F(LoadingTest, LoadOfAnIndexWithoutLayoutIsLoggedAndKeepsTheScreen) {
    Runtime& rt = boot(first);
    // No layout was written for 7, and -1 lies below the first index. The message checked holds
    // the index itself, so the line logged for 7 cannot satisfy the pass for -1.
    for (int index : {7, -1}) {
        rt.loadScreen(index);
        EXPECT_THAT(frame(), ElementsAre("Old1.everyFrame", "Old2.everyFrame")) << index;
        EXPECT_EQ(rt.activeScreenIndex(), 0);
        EXPECT_TRUE(
            harness.device().log().contains("no screen with build index " + std::to_string(index)));
    }
    EXPECT_EQ(probes.freed, 0);
}

TEST_F(LoadingTest, LoadByNameNamesALayoutThatCannotBeRead) {
    // Layout 1 cut short; its name cannot be read, so the load by name fails, and says why.
    harness.writeLayout(1, R"(<screen index="1" name="Second"><object name="New">)");
    Runtime& rt = boot(first);
    rt.loadScreenAsync("Second");
    frame();
    EXPECT_EQ(rt.activeScreenIndex(), 0);
    const std::vector<std::string> lines = errorLines(harness.device().log());
    ASSERT_FALSE(lines.empty());
    // The file's own error has to be the first one logged, so that the cause is read before any
    // error that follows from it.
    EXPECT_THAT(lines.front(), testing::StartsWith("layouts/1.xml: not well-formed XML: "));
    EXPECT_THAT(lines.front(), testing::HasSubstr("at offset"));
}

TEST_F(LoadingTest, ReloadingTheSameScreenBuildsItAfresh) {
    Runtime& rt = boot(first);
    rt.loadScreen(0);
    // Moments come in phases across the whole screen, not object by object: both probes are
    // created before either becomes active, and both become active before either prepares its
    // first frame.
    EXPECT_THAT(frame(),
                ElementsAre("Old1.created", "Old2.created", "Old1.becameActive",
                            "Old2.becameActive", "Old1.beforeFirstFrame", "Old2.beforeFirstFrame",
                            "Old1.everyFrame", "Old2.everyFrame"));
    // Two probes come from boot and two from the reload; the two freed are those of boot.
    EXPECT_EQ(probes.made, 4);
    EXPECT_EQ(probes.freed, 2);
    EXPECT_EQ(rt.scene().roots().size(), 2u);
    EXPECT_EQ(rt.scene().roots().front()->name(), "Old1");
}

TEST_F(LoadingTest, QuitRunsEachQuitHandlerOfTheLoadedScreenOnce) {
    writeScreen(1, "Second", R"(
        <object name="P"><controller class="Probe"/></object>
        <object name="Q"><controller class="Probe"/></object>
        <object name="R"><controller class="Probe"/></object>)");
    // boot runs frame 1, the load happens in frame 2 and frame 3 runs plainly, so frame 4 is the
    // one stepped after Q is hidden and R destroyed. The doubled quit() checks that a repeated
    // request brings no second round of quitting.
    probes.hook = [](Probe& p, Moment m) {
        if (p.object().name() == "P" && m == Moment::EveryFrame &&
            p.runtime().clock().frameCount() == 4) {
            p.runtime().quit();
            p.runtime().quit();
        }
    };
    Runtime& rt = boot(first);
    rt.loadScreen(1);
    frame();
    frame();
    object("Q").setActive(false);
    rt.scene().destroy(object("R"));
    // Being hidden costs Q its everyFrame but not its quitting. The quit handlers run inside the
    // same frame as the request, so one frame() shows both.
    EXPECT_THAT(frame(), ElementsAre("P.everyFrame", "P.quitting", "Q.quitting"))
        << "a hidden object is still on the screen; a destroyed one is gone";
    EXPECT_TRUE(rt.finished());

    const long frames = rt.clock().frameCount();
    rt.quit();
    EXPECT_THAT(frame(), IsEmpty());
    rt.runFor(1.0);
    EXPECT_EQ(rt.clock().frameCount(), frames) << "a finished loop runs no more frames";
}

const std::filesystem::path sourceTree = DOVREL_SOURCE_DIR;
// Must stay below sourceTree: objects at namespace scope in one source file are initialised in the
// order they are defined.
const std::filesystem::path documentedLayout = sourceTree / "docs/examples/satellite-list.xml";

TEST(DocumentedLayout, IsQuotedWholeInTheFormatPage) {
    const std::string example = fileText(documentedLayout);
    // An empty example would reduce the search below to an empty fenced block, so the test stops
    // here instead.
    ASSERT_FALSE(example.empty());
    // The match is exact, so a change to the example file has to be copied into the page, spaces
    // and line ends included.
    EXPECT_THAT(fileText(sourceTree / "docs/layouts.md"),
                testing::HasSubstr("```xml\n" + example + "```\n"));
}

TEST(DocumentedLayout, RunsAsTheSatelliteListScreen) {
    // The packaged resources with the documented layout in place of the list screen's.
    TempDir folder;
    const std::filesystem::path resources = folder / "resources";
    std::filesystem::copy(sourceTree / "resources", resources,
                          std::filesystem::copy_options::recursive);
    // The recursive copy has already put a file of this name there, and copy_file fails on an
    // existing target unless told to overwrite.
    std::filesystem::copy_file(documentedLayout, resources / "layouts/2.xml",
                               std::filesystem::copy_options::overwrite_existing);
    SimulatedDevice::Config config;
    config.preferences = folder / "prefs.sqlite";
    config.resources = resources;
    // The order of these locals matters. They are destroyed in reverse, so the session goes before
    // the controllers and the device it was given, and the temporary folder with the resources
    // goes last.
    SimulatedDevice device(config);
    const ControllerRegistry controllers = ControllerRegistry::application();
    AppSession session(device, controllers, Runtime::referenceSize, nullptr);
    Runtime& rt = session.runtime();
    rt.step();

    ParametreScript::isChoosingOneSatScene = false; // favourites mode: the panel shows too
    rt.loadScreen(2);
    rt.step();
    ASSERT_EQ(rt.activeScreenIndex(), 2);
    const LoadSatListScript* list = LoadSatListScript::find(rt);
    ASSERT_NE(list, nullptr);
    // With an empty list the loop below would not run and the count checks would pass as 0 equals
    // 0.
    ASSERT_FALSE(list->allSatVsbl.empty());
    // Steps until there are enough buttons, with 600 frames as the limit so that a list that never
    // fills fails the test instead of hanging it.
    for (int frame = 0;
         frame < 600 && rt.scene().findAllWithTag("satButton").size() < list->allSatVsbl.size();
         ++frame) {
        rt.step();
    }
    // Equality catches both ends: too few buttons when the limit ran out, and too many when the
    // last step made more than the list holds.
    EXPECT_EQ(rt.scene().findAllWithTag("satButton").size(), list->allSatVsbl.size());
    EXPECT_EQ(rt.scene().find("SatListContent")->children().size(), list->allSatVsbl.size())
        << "the buttons stand in the content area";
    EXPECT_EQ(list->m_TitreGO->text,
              ParametreScript::getString(rt.services(), "Selectionnezlessatellitesafficher"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errorLines(device.log()).empty()) << errorLines(device.log()).front();
}

} // namespace
} // namespace dovrel::test
