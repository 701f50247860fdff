#include "FlowSession.hpp"
#include "ForeignWriteLock.hpp"
#include "LogLines.hpp"
#include "SqliteSleeps.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "core/PreferenceKeys.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace dovrel {
namespace {

std::string readScenario(const char* name) {
    std::ifstream file(test::packagedResources() / "scenarios" / name);
    std::ostringstream script;
    script << file.rdbuf();
    return script.str();
}

// The file as yesterday's run left it: with its write-ahead log, or with a rollback journal (as
// where the file system refuses the log), which the lock then closes to readers too.
enum class Journal { WriteAheadLog, Rollback };

class LockedPreferencesTest : public ::testing::TestWithParam<Journal> {};

// Another program holds the preference file's write lock from before the start until after the
// user has chosen a satellite on the list: no frame waits for the lock, the application reads
// what it wrote, and the choice reaches the file once the lock goes. Before the mend a rollback
// journal locked at the start left the whole run in memory.
TEST_P(LockedPreferencesTest, ChoosingASatelliteUnderAForeignLockKeepsThePaceAndStoresTheChoice) {
    const test::TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite";
    test::sqliteSleptMicroseconds(); // counted from the first database on
    StreamLog storeLog(nullptr);
    {
        SqlitePreferences yesterday(file, storeLog);
        yesterday.setString(PreferenceKeys::satName, "Hot Bird 13E");
        yesterday.setFloat(PreferenceKeys::satLongitude, 13.0f);
        yesterday.setString(PreferenceKeys::satEW, "E");
    }
    if (GetParam() == Journal::Rollback) {
        test::useRollbackJournal(file);
    }
    test::ForeignWriteLock lock(file); // before the session starts any thread
    SqlitePreferences store(file, storeLog);
    const long long sleptBeforeFrames = test::sqliteSleptMicroseconds();
    test::FlowSession flow({.store = &store});

    ASSERT_GT(flow.framesUntil([&] { return flow.runtime().activeScreenIndex() == 1; }, 600), 0);
    EXPECT_FALSE(flow.preferences().hasKey(PreferenceKeys::satName))
        << "yesterday's satellite is forgotten at the start";
    ScenarioRunner runner(flow.session(), flow.device(), flow.folder() / "shots",
                          [](const std::filesystem::path&) { return std::string(); });
    std::ostringstream out;
    EXPECT_EQ(runner.run(readScenario("list.txt"), out), 0) << out.str();

    EXPECT_EQ(test::sqliteSleptMicroseconds(), sleptBeforeFrames) << "a frame waited for the lock";
    EXPECT_GT(store.waitingWrites(), 0u);
    const std::vector<std::string> errors = test::errorLines(storeLog);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];

    lock.release();
    flow.runtime().step();
    EXPECT_EQ(store.waitingWrites(), 0u);
    EXPECT_TRUE(store.isDurable());
    StreamLog quiet(nullptr);
    SqlitePreferences reopened(file, quiet);
    EXPECT_EQ(reopened.getString(PreferenceKeys::satName, ""), "Astra 1KR");
    EXPECT_EQ(reopened.getFloat(PreferenceKeys::satLongitude, -1.0f), 19.2f);
    EXPECT_EQ(reopened.getString(PreferenceKeys::satEW, ""), "E");
    EXPECT_TRUE(reopened.hasKey(PreferenceKeys::isListSceneVisited));
    EXPECT_TRUE(reopened.hasKey(PreferenceKeys::favorisSatellitesList));
}

INSTANTIATE_TEST_SUITE_P(Journals, LockedPreferencesTest,
                         ::testing::Values(Journal::WriteAheadLog, Journal::Rollback),
                         [](const auto& info) {
                             return info.param == Journal::Rollback ? "Rollback" : "WriteAheadLog";
                         });

} // namespace
} // namespace dovrel
