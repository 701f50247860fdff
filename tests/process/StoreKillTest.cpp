#include "AppProcess.hpp"
#include "LogLines.hpp"
#include "LoopbackServer.hpp"
#include "PackagedResources.hpp"
#include "TempDir.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "core/PreferenceKeys.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dovrel {
namespace {

using namespace std::chrono_literals;

constexpr int kills = 200;
constexpr int chains = 4; // stores killed at once, each by its own thread
// How often the test looks into a store while the application runs.
constexpr auto lookEvery = 5ms;

// The keys that, once written, stay: the presence flags and the favourites text (rewritten,
// never deleted). The help-bubble counter only grows. The chosen satellite's keys are deleted at
// every start and are not followed.
constexpr std::string_view presenceFlags[] = {
    PreferenceKeys::notFirstExecution, PreferenceKeys::isListSceneVisited,
    PreferenceKeys::isRASceneVisited, PreferenceKeys::isAppRated};

// What the test has seen committed in one store, from outside, while the application ran.
struct Seen {
    std::set<std::string_view> flags;
    std::string favourites;
    float helpCounter = -1.0f; // -1: never seen

    void look(Preferences& store) {
        for (const std::string_view flag : presenceFlags) {
            if (store.hasKey(flag)) {
                flags.insert(flag);
            }
        }
        const std::string text = store.getString(PreferenceKeys::favorisSatellitesList, "");
        if (!text.empty()) {
            favourites = text;
        }
        helpCounter = std::max(helpCounter,
                               store.getFloat(PreferenceKeys::num_CommentSatBrnInfo_show, -1.0f));
    }
};

// The application playing the guided installation's scenario (splash, main screen, list,
// choice, site check, sky view) on a store, without network (the map and version services
// refuse), its screenshots in the folder.
test::AppLaunch journey(const test::TempDir& folder, int refusedPort) {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(refusedPort);
    test::AppLaunch launch;
    launch.arguments = {"--scenario",
                        (test::packagedResources() / "scenarios" / "skyview.txt").string(),
                        "--screenshots", (folder / "shots").string()};
    launch.environment = {{"DOVREL_PREFS", (folder / "prefs.sqlite").string()},
                          {"DOVREL_RESOURCES", test::packagedResources().string()},
                          {"DOVREL_STATICMAP_ENDPOINT", nowhere},
                          {"DOVREL_VERSION_ENDPOINT", nowhere}};
    launch.folder = folder.path();
    return launch;
}

// The store after a kill, as the next run opens it: sound, and holding everything seen written.
void expectEverythingSeen(const std::filesystem::path& file, const Seen& seen) {
    StreamLog log(nullptr);
    SqlitePreferences store(file, log);
    ASSERT_TRUE(store.isDurable());
    EXPECT_TRUE(test::errorLines(log).empty());
    for (const std::string_view flag : seen.flags) {
        EXPECT_EQ(store.getInt(flag, -1), 0) << flag;
    }
    EXPECT_EQ(store.getString(PreferenceKeys::favorisSatellitesList, ""), seen.favourites);
    EXPECT_GE(store.getFloat(PreferenceKeys::num_CommentSatBrnInfo_show, -1.0f), seen.helpCounter);
}

struct ChainResult {
    int killed = 0;
    int ranToTheEnd = 0;
    std::set<std::string_view> flagsSeen;
};

// One store: the application killed at random points of its journey `kills` times, each time
// started anew on the same store (a run that ends before its kill counts as none). A point is an
// amount of the journey's processor time (journeySeconds in a whole one), so the points spread
// over the journey however loaded the machine is, and then a moment after it.
ChainResult killAgainAndAgain(int kills, double journeySeconds, unsigned seed, int refusedPort) {
    const test::TempDir folder;
    const std::filesystem::path file = folder / "prefs.sqlite";
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> point(0.0, journeySeconds);
    std::uniform_int_distribution<long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(lookEvery).count());
    Seen seen;
    ChainResult result;
    for (int round = 0; result.killed < kills && round < 2 * kills; ++round) {
        SCOPED_TRACE("store " + std::to_string(seed) + ", round " + std::to_string(round));
        const double killAfter = point(random);
        test::AppProcess app(journey(folder, refusedPort));
        {
            StreamLog quiet(nullptr);
            SqlitePreferences outside(file, quiet);
            while (app.processorSeconds() < killAfter && app.running()) {
                seen.look(outside);
                std::this_thread::sleep_for(lookEvery);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            seen.look(outside);
        }
        if (app.running()) {
            app.kill();
            ++result.killed;
        } else {
            EXPECT_EQ(app.wait(), 0) << app.output();
            ++result.ranToTheEnd;
        }
        EXPECT_EQ(app.output().find("E Preferences"), std::string::npos) << app.output();
        expectEverythingSeen(file, seen);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    result.flagsSeen = seen.flags;
    return result;
}

// The application killed with SIGKILL at random points of its journey, 200 times, each time
// started again on its store: the store opens every time and holds every key seen written in it
// before the kill (the test looks into it every few milliseconds from outside; a write in the
// last moments before a kill is not followed). Several stores at once keep the real time short.
TEST(StoreKillTest, EveryKeyWrittenBeforeAKillIsThereAfterIt) {
    const test::RefusedPort nowhere;
    const int refusedPort = nowhere.number();
    // One whole journey, for its processor time and as a check that it passes.
    double journeySeconds = 0.0;
    {
        const test::TempDir folder;
        test::AppProcess app(journey(folder, refusedPort));
        ASSERT_EQ(app.wait(), 0) << app.output();
        journeySeconds = app.processorSeconds();
        ASSERT_GT(journeySeconds, 0.0);
    }

    std::vector<ChainResult> results(chains);
    std::vector<std::thread> threads;
    for (int chain = 0; chain < chains; ++chain) {
        threads.emplace_back([&, chain] {
            results[chain] = killAgainAndAgain(kills / chains, journeySeconds,
                                               static_cast<unsigned>(chain + 1), refusedPort);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    int killed = 0;
    std::set<std::string_view> flagsSeen;
    for (const ChainResult& result : results) {
        killed += result.killed;
        flagsSeen.insert(result.flagsSeen.begin(), result.flagsSeen.end());
    }
    RecordProperty("kills", killed);
    RecordProperty("journeyProcessorSeconds", std::to_string(journeySeconds));
    EXPECT_EQ(killed, kills);
    EXPECT_EQ(flagsSeen.count(PreferenceKeys::isRASceneVisited), 1u)
        << "the kills must reach into the guided installation";
}

} // namespace
} // namespace dovrel
