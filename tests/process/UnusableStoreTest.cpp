#include "AppProcess.hpp"
#include "LoopbackServer.hpp"
#include "PackagedResources.hpp"
#include "TempDir.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "core/PreferenceKeys.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dovrel {
namespace {

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of the application's output that the preference store wrote at the error level.
std::vector<std::string> storeErrors(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("E Preferences:")) {
            lines.push_back(line);
        }
    }
    return lines;
}

enum class Damage { NotADatabase, ReadOnlyFile, ReadOnlyFolder, FullDisk };

struct UnusableCase {
    const char* name;
    Damage damage;
    rlim_t fileSizeLimit; // FullDisk only
    const char* says;     // part of the store's line
    // Part of the one line the store adds when it closes with changes it could not save; null:
    // it adds none.
    const char* atClose;
};

void PrintTo(const UnusableCase& c, std::ostream* out) {
    *out << c.name;
}

// The application's executable on a preference file it cannot use: not a database, read-only
// (the file or its folder), or on a full disk (a file-size limit, from the start or after a few
// writes). It plays its scenario with its values in memory (yesterday's among them when the file
// can be read), says so in one line (and, closing with changes it could not save, that they are
// lost), and the file keeps what it held.
class UnusableStoreTest : public ::testing::TestWithParam<UnusableCase> {
protected:
    std::filesystem::path store() const { return folder_ / "store"; }
    std::filesystem::path file() const { return store() / "prefs.sqlite"; }

    void writeYesterday() {
        StreamLog log(nullptr);
        SqlitePreferences yesterday(file(), log);
        yesterday.setInt(PreferenceKeys::notFirstExecution, 0);
        yesterday.setInt(PreferenceKeys::isListSceneVisited, 0);
        yesterday.setInt(PreferenceKeys::isRASceneVisited, 0);
        yesterday.setString(PreferenceKeys::favorisSatellitesList, "Hot Bird 13E;13;E|");
        yesterday.setFloat(PreferenceKeys::dishOffset, 22.5f);
    }

    test::AppLaunch launch(const std::filesystem::path& scenario) const {
        const std::string nowhere = nowhere_.url();
        test::AppLaunch out;
        out.arguments = {"--scenario", scenario.string(), "--screenshots",
                         (folder_ / "shots").string()};
        out.environment = {{"DOVREL_PREFS", file().string()},
                           {"DOVREL_RESOURCES", test::packagedResources().string()},
                           {"DOVREL_STATICMAP_ENDPOINT", nowhere},
                           {"DOVREL_VERSION_ENDPOINT", nowhere}};
        out.folder = folder_.path();
        return out;
    }

    test::TempDir folder_;
    test::RefusedPort nowhere_;
};

TEST_P(UnusableStoreTest, TheAppRunsOnItsValuesInMemoryAndTheFileKeepsItsOwn) {
    const UnusableCase& c = GetParam();
    std::filesystem::path scenario =
        std::filesystem::path(DOVREL_TEST_SCENARIOS) / "stored-values-then-list.txt";
    test::AppLaunch run = launch(scenario);
    if (c.damage == Damage::NotADatabase) {
        std::filesystem::create_directories(store());
        std::ofstream(file()) << "favourites: Hot Bird 13E\n";
        run = launch(test::packagedResources() / "scenarios" / "list.txt");
    } else {
        writeYesterday();
    }
    const std::string before = readBytes(file());
    if (c.damage == Damage::ReadOnlyFile) {
        std::filesystem::permissions(file(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
        run.permissionChecks = true;
    }
    if (c.damage == Damage::ReadOnlyFolder) {
        std::filesystem::permissions(store(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
        run.permissionChecks = true;
    }
    if (c.damage == Damage::FullDisk) {
        run.fileSizeLimit = c.fileSizeLimit;
    }

    test::AppProcess app(run);
    ASSERT_EQ(app.wait(), 0) << app.output();
    const std::vector<std::string> errors = storeErrors(app.output());
    ASSERT_FALSE(errors.empty()) << app.output();
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
    if (c.atClose != nullptr) {
        ASSERT_EQ(errors.size(), 2u) << app.output();
        EXPECT_NE(errors[1].find(c.atClose), std::string::npos) << errors[1];
    } else {
        EXPECT_EQ(errors.size(), 1u) << app.output();
    }

    std::filesystem::permissions(store(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    if (c.damage != Damage::FullDisk) {
        EXPECT_TRUE(readBytes(file()) == before) << "the file was changed";
    }
    if (c.damage != Damage::NotADatabase) {
        StreamLog log(nullptr);
        SqlitePreferences after(file(), log);
        EXPECT_TRUE(after.isDurable());
        EXPECT_EQ(after.getFloat(PreferenceKeys::dishOffset, -1.0f), 22.5f);
        EXPECT_TRUE(after.hasKey(PreferenceKeys::isRASceneVisited));
        EXPECT_TRUE(after.hasKey(PreferenceKeys::notFirstExecution));
        EXPECT_NE(after.getString(PreferenceKeys::favorisSatellitesList, ""), "");
    }
}

// DOVREL_PREFS naming a FIFO: before the mend the start hung on it. The run plays on its values in
// memory, one line names the FIFO, and it is left a FIFO with nothing written into it.
TEST_F(UnusableStoreTest, AFifoIsRefusedWithoutBeingOpened) {
    std::filesystem::create_directories(store());
    ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    test::AppProcess app(launch(test::packagedResources() / "scenarios" / "list.txt"));
    ASSERT_EQ(app.wait(), 0) << app.output();
    const std::vector<std::string> errors = storeErrors(app.output());
    ASSERT_EQ(errors.size(), 1u) << app.output();
    EXPECT_NE(errors[0].find(file().string() + " (it is a FIFO, not a regular file)"),
              std::string::npos)
        << errors[0];
    EXPECT_TRUE(std::filesystem::is_fifo(file()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store()), {}), 1)
        << "nothing made beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableStoreTest,
    ::testing::Values(
        UnusableCase{"NotADatabase", Damage::NotADatabase, 0, "keeping preferences in memory",
                     nullptr},
        UnusableCase{"ReadOnlyFile", Damage::ReadOnlyFile, 0, "the file is read-only", nullptr},
        UnusableCase{"ReadOnlyFolder", Damage::ReadOnlyFolder, 0, "keeping preferences in memory",
                     nullptr},
        UnusableCase{"DiskFullFromTheStart", Damage::FullDisk, 0, "keeping preferences in memory",
                     nullptr},
        // The log's index takes 32 KB: room for it and a few pages of the log.
        UnusableCase{"DiskFullAfterAFewWrites", Damage::FullDisk, 36 * 1024,
                     "keeping the changes in memory", "changes kept in memory are lost"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dovrel
