#include "FileText.hpp"
#include "ForeignWriteLock.hpp"
#include "LogLines.hpp"
#include "SqliteSleeps.hpp"
#include "TempDir.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using test::errorLines;

// How long a call waited for a lock held elsewhere: what SQLite slept during it, microseconds.
long long sleptDuring(const std::function<void()>& call) {
    const long long before = test::sqliteSleptMicroseconds();
    call();
    return test::sqliteSleptMicroseconds() - before;
}

// A store whose file another program has locked, with yesterday's run in it.
class SqlitePreferencesLockTest : public ::testing::Test {
protected:
    SqlitePreferencesLockTest() {
        test::sqliteSleptMicroseconds(); // counted from the first database on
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
// waits for the lock, every read gives the last write, the log says so once, and the writes land
// together once the lock goes.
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
        EXPECT_EQ(sleptDuring(calls[i]), 0) << "call " << i << " waited for the lock";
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
        std::optional<SqlitePreferences> prefs(std::in_place, file(), log_);
        prefs->setString("satName", "Nimiq 5");
        prefs->deleteKey("satEW");
        EXPECT_GT(sleptDuring([&] { prefs.reset(); }), 0) << "closing waits for the lock";
        const std::vector<std::string> errors = errorLines(log_);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[1].find("2 changes kept in memory are lost"), std::string::npos)
            << errors[1];
    }
    EXPECT_EQ(storedSatellite(), "Astra 1KR 13.000000 E");
}

// A file with a rollback journal that another program holds locked when the store opens: a
// reserved lock keeps the store from switching the file to its write-ahead log, an exclusive one
// keeps it from reading too. Before the mend the whole run stayed in memory, although the lock
// went a moment later.
class SqlitePreferencesLockedAtOpeningTest
    : public SqlitePreferencesLockTest,
      public ::testing::WithParamInterface<test::ForeignWriteLock::Kind> {
protected:
    SqlitePreferencesLockedAtOpeningTest() { test::useRollbackJournal(file()); }
};

// The store reads the file as it stands and leaves it alone; the start's writes and a choice
// wait in memory, no call waiting for the lock; once the lock goes the file is opened and they
// land, one line saying each.
TEST_P(SqlitePreferencesLockedAtOpeningTest, SqlitePreferences_UsesTheFileOnceTheLockGoes) {
    const std::string before = test::fileText(file());
    test::ForeignWriteLock lock(file(), GetParam());
    SqlitePreferences prefs(file(), log_);
    EXPECT_FALSE(prefs.isDurable());
    const std::vector<std::string> errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("until it can"), std::string::npos) << errors[0];
    EXPECT_EQ(prefs.getString("satName", "none"), "Hot Bird 13E") << "yesterday's values";

    const std::function<void()> calls[] = {
        [&] { prefs.deleteKey("satName"); },
        [&] { prefs.deleteKey("satEW"); },
        [&] { prefs.pump(); },
        [&] { prefs.setString("satName", "Astra 1KR"); },
        [&] { prefs.setFloat("satLongitude", 19.2f); },
        [&] { prefs.pump(); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(sleptDuring(calls[i]), 0) << "call " << i << " waited for the lock";
    }
    EXPECT_EQ(prefs.getString("satName", "none"), "Astra 1KR");
    EXPECT_FALSE(prefs.hasKey("satEW"));
    EXPECT_EQ(prefs.getString("favorisSatellitesList", "none"), "Hot Bird 13E;13;E|");
    EXPECT_EQ(prefs.waitingWrites(), 3u);
    EXPECT_EQ(errorLines(log_).size(), 1u);
    EXPECT_TRUE(test::fileText(file()) == before) << "the locked file was changed";

    lock.release();
    prefs.pump();
    EXPECT_TRUE(prefs.isDurable());
    EXPECT_EQ(prefs.waitingWrites(), 0u);
    EXPECT_TRUE(log_.contains("saved the changes kept in memory"));
    EXPECT_EQ(storedSatellite(), "Astra 1KR 19.200001 none");
    prefs.setString("satEW", "E");
    EXPECT_EQ(prefs.waitingWrites(), 0u) << "later writes go straight to the file";
    EXPECT_EQ(storedSatellite(), "Astra 1KR 19.200001 E");
    EXPECT_EQ(errorLines(log_).size(), 1u);
}

// Closing saves what waits if the lock has gone by then, and says it is lost if it has not.
TEST_P(SqlitePreferencesLockedAtOpeningTest,
       SqlitePreferences_ClosingSavesWhatWaitsOrSaysItIsLost) {
    {
        test::ForeignWriteLock lock(file(), GetParam());
        SqlitePreferences prefs(file(), log_);
        prefs.setString("satName", "Astra 1KR");
        lock.release();
    }
    EXPECT_EQ(storedSatellite(), "Astra 1KR 13.000000 E");
    EXPECT_EQ(errorLines(log_).size(), 1u);

    test::useRollbackJournal(file());
    log_.clear();
    {
        test::ForeignWriteLock lock(file(), GetParam());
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

INSTANTIATE_TEST_SUITE_P(Locks, SqlitePreferencesLockedAtOpeningTest,
                         ::testing::Values(test::ForeignWriteLock::Kind::Exclusive,
                                           test::ForeignWriteLock::Kind::Reserved),
                         [](const auto& info) {
                             return info.param == test::ForeignWriteLock::Kind::Exclusive
                                        ? "Exclusive"
                                        : "Reserved";
                         });

} // namespace
} // namespace dovrel
