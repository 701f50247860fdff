#include "LogLines.hpp"
#include "TempDir.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dovrel {
namespace {

constexpr const char* favourites = "Astra 1KR;19.2;E|Hot Bird 13E;13;E|";

// What the child found wrong, as its exit status.
enum Finding {
    Sound = 0,
    StoredValuesUnread = 10,
    WriteNotReadBack = 11,
    NotOneLine = 12,
    NoLimit = 13,
};

// The child: a run on a disk that takes no file past `limit` bytes (SIGXFSZ ignored, as the
// application's writes then fail with an error). It reads the stored values, writes many more,
// reads them back, and says how many error lines the store logged. Never returns.
[[noreturn]] void runOnAFullDisk(const std::filesystem::path& file, rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &full) != 0) {
        _exit(NoLimit);
    }
    StreamLog log(nullptr);
    SqlitePreferences prefs(file, log);
    if (prefs.getString("favorisSatellitesList", "none") != favourites ||
        prefs.getFloat("dishOffset", -1.0f) != 22.5f || !prefs.hasKey("notFirstExecution")) {
        _exit(StoredValuesUnread);
    }
    for (int i = 0; i < 200; ++i) {
        prefs.setString("key" + std::to_string(i), std::string(500, 'a'));
        prefs.pump();
    }
    for (int i = 0; i < 200; ++i) {
        if (prefs.getString("key" + std::to_string(i), "") != std::string(500, 'a')) {
            _exit(WriteNotReadBack);
        }
    }
    if (test::errorLines(log).size() != 1) {
        _exit(NotOneLine);
    }
    _exit(Sound);
}

// A full disk, from the start (no room even for the write-ahead log's index) or after a few
// writes: the run keeps its values in memory, starting from the stored ones, says so in one
// line, and the file keeps what it held. Before the mend a disk full from the start gave a run
// without its stored values (favourites, presence flags), as on a first start.
TEST(SqlitePreferencesFullDiskTest, SqlitePreferences_FullDiskKeepsTheValuesInMemory) {
    struct DiskCase {
        const char* name;
        rlim_t limit;
    };
    const DiskCase cases[] = {
        {"full from the start", 0},
        {"no room for the log's index", 16 * 1024},
        {"full after a few writes", 48 * 1024},
    };
    for (const DiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const std::filesystem::path file = dir / "prefs.sqlite";
        {
            StreamLog log(nullptr);
            SqlitePreferences yesterday(file, log);
            yesterday.setInt("notFirstExecution", 0);
            yesterday.setString("favorisSatellitesList", favourites);
            yesterday.setFloat("dishOffset", 22.5f);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            runOnAFullDisk(file, c.limit);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), Sound);

        StreamLog log(nullptr);
        SqlitePreferences after(file, log);
        EXPECT_TRUE(after.isDurable());
        EXPECT_TRUE(test::errorLines(log).empty());
        EXPECT_EQ(after.getString("favorisSatellitesList", "none"), favourites);
        EXPECT_EQ(after.getFloat("dishOffset", -1.0f), 22.5f);
        EXPECT_TRUE(after.hasKey("notFirstExecution"));
    }
}

} // namespace
} // namespace dovrel
