/*
 * Runs the application on a simulated device and checks what creating a state holder does to the
 * static fields of ParametreScript and to the stored preferences. The preference store belongs to
 * the fixture and outlives each device, while ProcessState::reset puts the static fields back
 * between runs, so restart behaves like a new process on the same phone. Fields takes a snapshot
 * of the static fields, which lets a test compare whole states in one step. Each test calls start
 * itself before it touches the device or the scene.
 */
#include "MemoryPreferences.hpp"
#include "PackagedResources.hpp"
#include "ProcessStateGuard.hpp"
#include "TempDir.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "core/BuildSettings.hpp"
#include "core/GoogleMapLocation.hpp"
#include "core/ParametreScript.hpp"
#include "core/ProcessState.hpp"
#include "runtime/Runtime.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace dovrel {
namespace {

using P = ParametreScript;

// Every class-level field of ParametreScript, for comparing whole states.
struct Fields {
    // The initializers read the static fields when a Fields is built, so Fields{} is a snapshot of
    // the present state. A new static field has to be added here, in changeEveryField and in
    // startValues, or the comparisons do not cover it.
    int zoom = P::zoom;
    std::optional<GoogleMapLocation> centerLocation = P::centerLocation;
    bool isUserCorrection = P::isUserCorrection;
    bool isGPSRunning = P::isGPSRunning;
    bool isTheFirstRun = P::isTheFirstRun;
    bool isTheFirstRunAfterInstall = P::isTheFirstRunAfterInstall;
    bool canvasHelpAlreadyShown = P::canvasHelpAlreadyShown;
    bool isChoosingOneSatScene = P::isChoosingOneSatScene;
    bool isInstallation = P::isInstallation;
    bool isCommingBackFromList = P::isCommingBackFromList;
    int previousLevel = P::previousLevel;
    int toolToLoad = P::toolToLoad;
    bool isListSceneVisited = P::isListSceneVisited;
    bool isRASceneVisited = P::isRASceneVisited;
    bool isAppRated = P::isAppRated;
    bool showVersionMsg = P::showVersionMsg;
    bool showInternetMsg = P::showInternetMsg;
    std::string language = P::language;
    float version = P::version;
    std::optional<Lang::Table> lang = P::lang;
    bool singleton_exist = P::singleton_exist;

    friend bool operator==(const Fields&, const Fields&) = default;
};

// Changes every field away from its start value.
void changeEveryField() {
    // Each value has to differ from the one in startValues, for example zoom 18 against 5, or a
    // field that was not put back would go unnoticed.
    P::zoom = 18;
    P::centerLocation = GoogleMapLocation{"", 45.5, -73.25};
    P::isUserCorrection = true;
    P::isGPSRunning = true;
    P::isTheFirstRun = false;
    P::isTheFirstRunAfterInstall = true;
    P::canvasHelpAlreadyShown = true;
    P::isChoosingOneSatScene = false;
    P::isInstallation = true;
    P::isCommingBackFromList = true;
    P::previousLevel = 4;
    P::toolToLoad = 3;
    P::isListSceneVisited = true;
    P::isRASceneVisited = true;
    P::isAppRated = true;
    P::showVersionMsg = false;
    P::showInternetMsg = false;
    P::language = "Po";
    P::version = 3.5f;
    P::lang = Lang::Table{{"k", "v"}};
    P::singleton_exist = true;
}

Fields startValues() {
    // Starts as a snapshot of the present state and then overwrites each field. A field left out
    // would keep its present value and compare equal to itself.
    Fields f;
    f.zoom = 5;
    f.centerLocation.reset();
    f.isUserCorrection = false;
    f.isGPSRunning = false;
    f.isTheFirstRun = true;
    f.isTheFirstRunAfterInstall = false;
    f.canvasHelpAlreadyShown = false;
    f.isChoosingOneSatScene = true;
    f.isInstallation = false;
    f.isCommingBackFromList = false;
    f.previousLevel = 0;
    f.toolToLoad = 0;
    f.isListSceneVisited = false;
    f.isRASceneVisited = false;
    f.isAppRated = false;
    f.showVersionMsg = true;
    f.showInternetMsg = true;
    f.language = build::language;
    f.version = build::version;
    f.lang.reset();
    f.singleton_exist = false;
    return f;
}

// Each % stands for the screen index, so for index 0 the first line reads index="0"
// name="Screen0".
const std::string holderScreen = R"(<screen index="%" name="Screen%">
  <object name="State">
    <controller class="ParametreScript"/>
  </object>
  <object name="Canvas"/>
</screen>
)";

// Runs of the application on one preference store (in memory, kept across runs), the packaged
// language files, and two screens that each carry a state holder.
class StateHolder : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path packaged = test::packagedResources();
        // Also creates res, which has to exist before the copy below: copying a directory creates
        // only the last part of the target path.
        std::filesystem::create_directories(dir_ / "res" / "layouts");
        std::filesystem::copy(packaged / "Language", dir_ / "res" / "Language");
        for (const char* index : {"0", "1"}) {
            std::string xml = holderScreen;
            // Searches from the beginning after each replacement, and ends because the index
            // itself contains no %.
            for (std::size_t at = xml.find('%'); at != std::string::npos; at = xml.find('%')) {
                xml.replace(at, 1, index);
            }
            std::ofstream(dir_ / "res" / "layouts" / (std::string(index) + ".xml")) << xml;
        }
    }
    void TearDown() override { stop(); }

    // Starts the application on screen 0 and runs its first frame.
    void start() {
        SimulatedDevice::Config config;
        // The device gets the address of the fixture's store, so what one run stores is there for
        // the next.
        config.preferenceStore = &store_;
        config.resources = dir_ / "res";
        device_ = std::make_unique<SimulatedDevice>(config);
        runtime_ = std::make_unique<Runtime>(device_->services(), controllers_);
        runtime_->loadScreen(0);
        runtime_->step();
    }
    // Ends the process without any quit handler, as a killed application would.
    void stop() {
        // The runtime goes first because it was built on the services of the device. Resetting an
        // empty pointer does nothing, so TearDown may call this after a test has already stopped.
        runtime_.reset();
        device_.reset();
    }
    void restart() {
        stop();
        // Has to run between the two: otherwise the new run would begin with static fields of the
        // old one, such as a loaded string table.
        ProcessState::reset();
        start();
    }
    // Usable only between start and stop, since device_ is null outside them.
    Preferences& prefs() { return device_->preferences(); }
    Scene& scene() { return runtime_->scene(); }
    int holderCount() {
        int holders = 0;
        // The comparison adds 1 for an object that carries a ParametreScript and 0 for the others.
        scene().forEach([&](SceneObject& o) { holders += o.get<ParametreScript>() != nullptr; });
        return holders;
    }

    test::ProcessStateGuard processState_;
    test::TempDir dir_;
    test::MemoryPreferences store_;
    const ControllerRegistry controllers_ = ControllerRegistry::application();
    std::unique_ptr<SimulatedDevice> device_;
    // Declared after device_ and so destroyed before it, the same order as in stop.
    std::unique_ptr<Runtime> runtime_;
};

TEST_F(StateHolder, FirstStartMarksTheInstallationAndLaterStartsDoNot) {
    start();
    EXPECT_TRUE(prefs().hasKey("notFirstExecution"));
    // The stored value is 0, so it is the presence of the key that marks a later run. The default
    // of -1 tells an absent key from a stored 0.
    EXPECT_EQ(prefs().getInt("notFirstExecution", -1), 0);
    EXPECT_TRUE(P::isTheFirstRunAfterInstall);

    for (int run = 0; run < 2; ++run) {
        restart();
        EXPECT_FALSE(P::isTheFirstRunAfterInstall);
        EXPECT_EQ(prefs().getInt("notFirstExecution", -1), 0);
    }
}

TEST_F(StateHolder, CreationInstallsTheSiteTheStringsAndKeepsTheHolder) {
    start();
    ASSERT_TRUE(P::centerLocation.has_value());
    EXPECT_EQ(*P::centerLocation, (GoogleMapLocation{"", 48.858258, 2.295202}));
    EXPECT_TRUE(P::singleton_exist);
    ASSERT_TRUE(P::lang.has_value());
    EXPECT_EQ(P::lang->size(), 71u);
    EXPECT_EQ(P::getString(device_->services(), "Oui"), "Yes");
    EXPECT_FALSE(device_->log().contains("DovrelLog"));

    SceneObject* holder = scene().find("State");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->keptAcrossLoads());
    // Loads the same screen again, which brings a second "State" object with its own holder. The
    // pointer comparison below tells the first object from a new one of the same name.
    runtime_->loadScreen(0);
    runtime_->step();
    EXPECT_EQ(scene().find("State"), holder) << "the first holder survives the load";
    EXPECT_EQ(holderCount(), 1) << "the reloaded screen's holder is gone";
}

TEST_F(StateHolder, ARestartForgetsTheSatelliteAndKeepsTheStoredFacts) {
    start();
    // The three satellite keys have to be gone after the restart, while the favourites, the
    // counter and the flags have to stay.
    prefs().setString("satName", "Astra 1KR");
    prefs().setFloat("satLongitude", 19.2f);
    prefs().setString("satEW", "E");
    prefs().setString("favorisSatellitesList", "Astra 1KR;19.2;E|Hot Bird 13B;13;E|");
    prefs().setFloat("num_CommentSatBrnInfo_show", 3.0f);
    // The flags are stored as 0 on purpose: the key being present is what makes the static field
    // true after the restart.
    prefs().setInt("isListSceneVisited", 0);
    prefs().setInt("isRASceneVisited", 0);
    prefs().setInt("isAppRated", 0);
    changeEveryField();

    stop();
    ProcessState::reset();
    // No device exists at this point, so this is the state before a holder has been created.
    EXPECT_EQ(Fields{}, startValues()) << "a new process starts from the start values";

    start();
    EXPECT_FALSE(prefs().hasKey("satName"));
    EXPECT_FALSE(prefs().hasKey("satLongitude"));
    EXPECT_FALSE(prefs().hasKey("satEW"));
    EXPECT_EQ(prefs().getString("favorisSatellitesList"), "Astra 1KR;19.2;E|Hot Bird 13B;13;E|");
    EXPECT_EQ(prefs().getFloat("num_CommentSatBrnInfo_show", -1.0f), 3.0f);
    for (const char* flag :
         {"notFirstExecution", "isListSceneVisited", "isRASceneVisited", "isAppRated"}) {
        EXPECT_EQ(prefs().getInt(flag, -1), 0) << flag;
    }

    // After the start, the state differs from the start values only in the fields set below.
    // isTheFirstRunAfterInstall stays false because the first start already stored
    // notFirstExecution.
    Fields expected = startValues();
    expected.centerLocation = GoogleMapLocation{"", 48.858258, 2.295202};
    expected.isListSceneVisited = true;
    expected.isRASceneVisited = true;
    expected.isAppRated = true;
    // Copied from the present state, so the comparison below does not judge the contents of the
    // table.
    expected.lang = P::lang;
    expected.singleton_exist = true;
    EXPECT_EQ(Fields{}, expected);
}

// The lookups read the services handed to them: a state holder's lifetime does not decide
// which resources and log a lookup reaches.
TEST_F(StateHolder, LookupsUseTheServicesHandedInWithOrWithoutAHolder) {
    start();
    // Ends the scene and its holder but keeps the device, whose services the lookups need.
    runtime_.reset();
    EXPECT_EQ(P::getString(device_->services(), "Oui"), "Yes");
    // The lookup above could answer from the loaded table. Emptying it forces the next one to read
    // the files.
    P::lang.reset();
    EXPECT_EQ(P::getString(device_->services(), "Oui"), "Yes") << "reloaded through them";
    EXPECT_EQ(P::getString(device_->services(), "Absent"), "???????");
    EXPECT_TRUE(device_->log().contains(
        "DovrelLog ParametreScript getString : The specified string does not exist Or init "
        "failed: Absent"));
}

TEST_F(StateHolder, PresenceFlagsReadFalseWhenAbsent) {
    start();
    EXPECT_FALSE(P::isListSceneVisited);
    EXPECT_FALSE(P::isRASceneVisited);
    EXPECT_FALSE(P::isAppRated);

    // Only one of the three keys is stored, so a flag read from the wrong key would show.
    prefs().setInt("isRASceneVisited", 0);
    restart();
    EXPECT_FALSE(P::isListSceneVisited);
    EXPECT_TRUE(P::isRASceneVisited);
    EXPECT_FALSE(P::isAppRated);
}

TEST_F(StateHolder, ASecondHolderLeavesEveryStateUnchanged) {
    start();
    SceneObject* first = scene().find("State");
    changeEveryField();
    P::singleton_exist = true;
    // Creating the first holder of a process removes these satellite keys and stores
    // notFirstExecution. Setting the former and deleting the latter makes it visible if a second
    // holder repeats that work.
    prefs().setString("satName", "Astra 1KR");
    prefs().setFloat("satLongitude", 19.2f);
    prefs().setString("satEW", "E");
    prefs().deleteKey("notFirstExecution");
    const Fields before;

    // Screen 1 carries a holder of its own, while the one from screen 0 is kept across the load.
    runtime_->loadScreen(1);
    runtime_->step();

    EXPECT_EQ(Fields{}, before);
    EXPECT_EQ(prefs().getString("satName"), "Astra 1KR");
    EXPECT_EQ(prefs().getFloat("satLongitude"), 19.2f);
    EXPECT_EQ(prefs().getString("satEW"), "E");
    EXPECT_FALSE(prefs().hasKey("notFirstExecution"));
    EXPECT_EQ(scene().find("State"), first);
    EXPECT_NE(scene().find("Canvas"), nullptr) << "only the holder's object goes";
    EXPECT_EQ(holderCount(), 1);
}

} // namespace
} // namespace dovrel
