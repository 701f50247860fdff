#include "FlowSession.hpp"
#include "LocalMapService.hpp"
#include "PackagedResources.hpp"
#include "ProcessStateGuard.hpp"
#include "TempDir.hpp"
#include "app/AppSession.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "core/GoogleMapLocation.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "runtime/SceneObject.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace dovrel {
namespace {

using PK = PreferenceKeys;

// One process of the application on the simulated phone, over the SQLite preference file a
// user's desktop run keeps: a new Process on the same file is the application started again.
class Process {
public:
    explicit Process(const std::filesystem::path& preferences, ProcessStart start = {})
        : flow_({.start = std::move(start), .preferenceFile = preferences}) {}

    // Plays the scenario; its output when a line failed, else nothing.
    std::optional<std::string> play(std::string_view script) {
        ScenarioRunner runner(flow_.session(), flow_.device(), "shots", nullptr);
        std::ostringstream out;
        if (runner.run(script, out) == 0) {
            return std::nullopt;
        }
        return out.str();
    }
    Runtime& runtime() { return flow_.runtime(); }
    Preferences& preferences() { return flow_.preferences(); }
    SimulatedDevice& device() { return flow_.device(); }

private:
    test::FlowSession flow_;
};

// The values of the keys that outlive a run, as text, read from the file by a store of its own.
std::map<std::string, std::string> keptKeys(const std::filesystem::path& file) {
    StreamLog log(nullptr);
    SqlitePreferences store(file, log);
    std::map<std::string, std::string> out;
    out[std::string(PK::favorisSatellitesList)] = store.getString(PK::favorisSatellitesList, "-");
    const float counter = store.getFloat(PK::num_CommentSatBrnInfo_show, -1.0f);
    out[std::string(PK::num_CommentSatBrnInfo_show)] = std::to_string(counter);
    for (const std::string_view flag :
         {PK::notFirstExecution, PK::isListSceneVisited, PK::isRASceneVisited, PK::isAppRated}) {
        out[std::string(flag)] = store.hasKey(flag) ? "present" : "absent";
    }
    return out;
}

bool satelliteStored(const std::filesystem::path& file) {
    StreamLog log(nullptr);
    SqlitePreferences store(file, log);
    return store.hasKey(PK::satName) || store.hasKey(PK::satLongitude) || store.hasKey(PK::satEW);
}

// A first run that chooses Astra 1KR, opens its information and starts the installation, back
// on the main screen.
constexpr const char* chooseAndStart = R"(wait 4.5
expect-screen Main
tap-button SelectSatScene
wait 6
expect-screen SatList
tap-label Astra 1KR
wait 3
expect-screen Main
expect-pref satName Astra 1KR
tap-button ShowSatInfos
wait 0.5
tap-button HideSatInfos
tap-button StartInstallation
wait 3.5
expect-screen SiteCheck
wait 2.5
tap-button BackBtnPressed
wait 3.5
expect-screen Main
wait 2.5
)";

struct Ending {
    const char* name;
    const char* script; // after chooseAndStart: how the run ends
    bool quitHandlersRun;
    bool rated; // the run answered the rating prompt
};

const Ending endings[] = {
    {"the exit confirmation on the tools menu, after rating", R"(tap-button ToolsBtnDown
wait 0.5
expect-screen Tools
wait 2.5
tap-button ExitPressed
tap-button MsgAimezOui
tap-button MsgNoterOui
tap-button ExitConfirmPressed
)",
     true, true},
    {"a quit while the main screen is shown", "quit\n", true, false},
    {"a quit while the tools menu is shown", R"(tap-button ToolsBtnDown
wait 0.5
expect-screen Tools
quit
)",
     true, false},
    {"a quit while the list is shown", R"(tap-button SelectSatScene
wait 3.5
expect-screen SatList
quit
)",
     true, false},
    {"a quit while the sky view is shown", R"(tap-button StartInstallation
wait 6
tap-button CommencerPressed
wait 3.5
expect-screen SkyView
quit
)",
     true, false},
    {"the process ended on the sky view without its quit handlers", R"(tap-button StartInstallation
wait 6
tap-button CommencerPressed
wait 3.5
expect-screen SkyView
)",
     false, false},
};

class RestartTest : public ::testing::TestWithParam<Ending> {
protected:
    test::ProcessStateGuard processState_;
    test::TempDir folder_;
};

TEST_P(RestartTest, ForgetsTheSatelliteAndKeepsEverythingElse) {
    const Ending& ending = GetParam();
    const std::filesystem::path file = folder_ / "preferences.sqlite";
    std::map<std::string, std::string> kept;
    {
        Process first(file);
        first.runtime().step();
        EXPECT_TRUE(ParametreScript::isTheFirstRunAfterInstall);
        ASSERT_EQ(first.play(chooseAndStart), std::nullopt);
        ASSERT_EQ(first.play(ending.script), std::nullopt);
        EXPECT_EQ(first.runtime().finished(), ending.quitHandlersRun);
        if (ending.quitHandlersRun) {
            EXPECT_EQ(first.device().phone().location().status(), LocationStatus::Stopped);
        }
    }
    EXPECT_EQ(satelliteStored(file), !ending.quitHandlersRun)
        << "the quit handlers forget the satellite";
    kept = keptKeys(file);
    EXPECT_NE(kept[std::string(PK::favorisSatellitesList)], "-");
    EXPECT_EQ(kept[std::string(PK::num_CommentSatBrnInfo_show)], std::to_string(100.0f));
    EXPECT_EQ(kept[std::string(PK::notFirstExecution)], "present");
    EXPECT_EQ(kept[std::string(PK::isListSceneVisited)], "present");
    EXPECT_EQ(kept[std::string(PK::isRASceneVisited)], "present");
    EXPECT_EQ(kept[std::string(PK::isAppRated)], ending.rated ? "present" : "absent");

    Process second(file);
    second.runtime().step();
    // The state holder forgot the satellite at once; the flags come from the store.
    for (const std::string_view key : {PK::satName, PK::satLongitude, PK::satEW}) {
        EXPECT_FALSE(second.preferences().hasKey(key)) << key;
    }
    EXPECT_FALSE(ParametreScript::isTheFirstRunAfterInstall);
    EXPECT_TRUE(ParametreScript::isListSceneVisited);
    EXPECT_TRUE(ParametreScript::isRASceneVisited);
    EXPECT_EQ(ParametreScript::isAppRated, ending.rated);
    // The main screen has no satellite; the tools open at once, as for a returning user.
    EXPECT_EQ(second.play(R"(wait 4.5
expect-screen Main
expect-text Please choose a satellite
expect-no-pref satName
tap-button ToolsBtnDown
wait 0.5
expect-screen Tools
)"),
              std::nullopt);
    EXPECT_EQ(keptKeys(file), kept) << "nothing that outlives a run changed";
}

INSTANTIATE_TEST_SUITE_P(Endings, RestartTest, ::testing::ValuesIn(endings), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    return name;
});

// The plumb line left backwards during the installation sets previousLevel to 0: the sky view's
// back action then leads to the splash screen, which loads the main screen again after its 2.5
// seconds. Its second state holder destroys itself: the site dropped by hand on the map, the
// zoom and the flags stay as they were.
TEST(SplashDetour, SkyViewBackAfterThePlumbLineBackLeadsThroughTheSplashScreen) {
    test::ProcessStateGuard processState;
    test::TempDir folder;
    const test::LocalMapService maps;
    Process app(folder / "preferences.sqlite", maps.processStart());
    ASSERT_EQ(app.play(R"(location fix 45.764043 4.835659
wait 7.5
expect-screen Main
drag 0.5 0.47 0.6 0.6 0.5
wait 2
tap-button SelectSatScene
wait 6
tap-label Astra 1KR
wait 3
expect-screen Main
)"),
              std::nullopt);
    ASSERT_TRUE(ParametreScript::isUserCorrection);
    const GoogleMapLocation dropped = *ParametreScript::centerLocation;
    const int zoom = ParametreScript::zoom;
    ASSERT_GE(zoom, 18) << "centred on the fix";

    ASSERT_EQ(app.play(R"(tap-button StartInstallation
wait 6
expect-screen SiteCheck
tap-button CommencerPressed
wait 3.5
expect-screen SkyView
wait 2.5
tap-button Next
wait 3.5
expect-screen Tools
wait 2.5
tap-button HideFilHelp
tap-button BackBtnPressed
wait 3.5
expect-screen SiteCheck
wait 2.5
tap-button CommencerPressed
wait 3.5
expect-screen SkyView
wait 2.5
tap-button Back
wait 3.1
expect-screen Splash
wait 2.4
expect-screen Splash
wait 0.2
expect-screen Main
)"),
              std::nullopt);
    EXPECT_EQ(ParametreScript::previousLevel, 0);
    const GoogleMapLocation site = *ParametreScript::centerLocation;
    EXPECT_EQ(site.latitude, dropped.latitude) << "the site dropped by hand";
    EXPECT_EQ(site.longitude, dropped.longitude);
    EXPECT_EQ(ParametreScript::zoom, zoom);
    EXPECT_TRUE(ParametreScript::isUserCorrection);
    EXPECT_TRUE(app.preferences().hasKey(PK::satName)) << "no second start forgot the satellite";
    int holders = 0;
    for (SceneObject* o : app.runtime().scene().all()) {
        holders += o->get<ParametreScript>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(holders, 1);
}

} // namespace
} // namespace dovrel
