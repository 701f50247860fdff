#include "ForeignWriteLock.hpp"
#include "LogLines.hpp"
#include "TempDir.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using test::errorLines;

// What a frame can give to the preference store while another program holds its lock: far below
// the store's 500 ms wait at opening and SQLite's usual time-out of seconds, and far enough above
// a sanitizer build's calls on a loaded machine (up to 12 ms seen) not to fail by chance.
constexpr double fewMilliseconds = 60.0;

double millisecondsOf(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A store whose file another program has locked, with yesterday's run in it.
class SqlitePreferencesLockTest : public ::testing::Test {
protected:
    SqlitePreferencesLockTest() {
        SqlitePreferences yesterday(file(), log_);
        yesterday.setString("satName", "Hot Bird 13E");
        yesterday.setFloat("satLongitude", 13.0f);
        yesterday.setString("satEW", "E");
        yesterday.setString("favorisSatellitesList", "Hot Bird 13E;13;E|");
    }
    std::filesystem::path file() const { return dir_ / "prefs.sqlite"; }
    // The file's values as another run reads them.
    std::string storedSatellite() {
        StreamLog quiet(nullptr);
        SqlitePreferences other(file(), quiet);
        return other.getString("satName", "none") + " " +
               std::to_string(other.getFloat("satLongitude", -1.0f)) + " " +
               other.getString("satEW", "none");
    }

    test::TempDir dir_;
    StreamLog log_{nullptr};
};

// A start (deleting the chosen satellite) and a choice, made while the file is locked: no call
// waits more than a few milliseconds, every read gives the last write, the log says so once,
// and the writes land together once the lock goes.
TEST_F(SqlitePreferencesLockTest, SqlitePreferences_WritesUnderALockWaitInMemoryAndLandAfterIt) {
    SqlitePreferences prefs(file(), log_);
    test::ForeignWriteLock lock(file());
    const std::function<void()> calls[] = {
        [&] { prefs.deleteKey("satName"); },
        [&] { prefs.deleteKey("satEW"); },
        [&] { prefs.deleteKey("satLongitude"); },
        [&] { prefs.pump(); },
        [&] { EXPECT_FALSE(prefs.hasKey("satName")) << "yesterday's satellite is forgotten"; },
        [&] { prefs.setString("satName", "Astra 1KR"); },
        [&] { prefs.setFloat("satLongitude", 19.2f); },
        [&] { prefs.setInt("isListSceneVisited", 0); },
        [&] { prefs.pump(); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_LE(millisecondsOf(calls[i]), fewMilliseconds) << "call " << i;
    }
    EXPECT_EQ(prefs.getString("satName", "none"), "Astra 1KR");
    EXPECT_EQ(prefs.getFloat("satLongitude", -1.0f), 19.2f);
    EXPECT_EQ(prefs.getInt("satLongitude", -1), -1) << "a waiting value keeps its type";
    EXPECT_FALSE(prefs.hasKey("satEW"));
    EXPECT_EQ(prefs.getInt("isListSceneVisited", -1), 0);
    EXPECT_EQ(prefs.getString("favorisSatellitesList", "none"), "Hot Bird 13E;13;E|");
    EXPECT_EQ(prefs.waitingWrites(), 4u) << "one change a key";
    EXPECT_EQ(storedSatellite(), "Hot Bird 13E 13.000000 E") << "nothing is written yet";

    const std::vector<std::string> errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];

    lock.release();
    prefs.pump();
    EXPECT_EQ(prefs.waitingWrites(), 0u);
    EXPECT_EQ(storedSatellite(), "Astra 1KR 19.200001 none");
    EXPECT_EQ(errorLines(log_).size(), 1u);
    EXPECT_TRUE(log_.contains("saved the changes kept in memory"));

    // A later lock is reported again.
    test::ForeignWriteLock again(file());
    prefs.setString("satEW", "E");
    EXPECT_EQ(errorLines(log_).size(), 2u);
}

// Changes that still wait when the store closes are saved then if the lock has gone, and
// reported as lost if it has not.
TEST_F(SqlitePreferencesLockTest, SqlitePreferences_ClosingSavesWhatWaitsOrSaysItIsLost) {
    {
        SqlitePreferences prefs(file(), log_);
        test::ForeignWriteLock lock(file());
        prefs.setString("satName", "Astra 1KR");
        lock.release();
    }
    EXPECT_EQ(storedSatellite(), "Astra 1KR 13.000000 E");
    EXPECT_EQ(errorLines(log_).size(), 1u);

    log_.clear();
    {
        test::ForeignWriteLock lock(file());
        {
            SqlitePreferences prefs(file(), log_);
            prefs.setString("satName", "Nimiq 5");
            prefs.deleteKey("satEW");
        }
        const std::vector<std::string> errors = errorLines(log_);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[1].find("2 changes kept in memory are lost"), std::string::npos)
            << errors[1];
    }
    EXPECT_EQ(storedSatellite(), "Astra 1KR 13.000000 E");
}

} // namespace
} // namespace dovrel
