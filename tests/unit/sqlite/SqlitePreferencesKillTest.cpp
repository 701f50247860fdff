#include "TempDir.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dovrel {
namespace {

// Write number i: key "k<i>" of a type that turns with i (strings long enough now and then to
// need overflow pages), then the counter "last". The writer acknowledges i after both.
std::string keyOf(std::int32_t i) {
    // Appended rather than "k" + text, which GCC 12 flags with a false -Wrestrict in Release.
    std::string key = "k";
    return key.append(std::to_string(i));
}
int intOf(std::int32_t i) {
    return i * 7 - 3;
}
float floatOf(std::int32_t i) {
    return static_cast<float>(i) + 0.25f;
}
std::string stringOf(std::int32_t i) {
    return std::string(static_cast<std::size_t>(i * 977 % 6000), static_cast<char>('a' + i % 26)) +
           std::to_string(i);
}

void writeNumber(Preferences& prefs, std::int32_t i) {
    switch (i % 3) {
    case 0:
        prefs.setInt(keyOf(i), intOf(i));
        break;
    case 1:
        prefs.setFloat(keyOf(i), floatOf(i));
        break;
    default:
        prefs.setString(keyOf(i), stringOf(i));
        break;
    }
    prefs.setInt("last", i);
}

// Checks that write i is in the store with its type and value.
void expectNumber(Preferences& prefs, std::int32_t i) {
    SCOPED_TRACE("write " + std::to_string(i));
    switch (i % 3) {
    case 0:
        EXPECT_EQ(prefs.getInt(keyOf(i), -1), intOf(i));
        break;
    case 1:
        EXPECT_EQ(prefs.getFloat(keyOf(i), -1.0f), floatOf(i));
        break;
    default:
        EXPECT_EQ(prefs.getString(keyOf(i), "lost"), stringOf(i));
        break;
    }
}

// The child: opens the store, goes on from the counter it finds, and acknowledges each write
// on the pipe until it is killed. Never returns.
[[noreturn]] void runWriter(const std::filesystem::path& file, int ackFd) {
    StreamLog log(nullptr);
    SqlitePreferences prefs(file, log);
    if (!prefs.isDurable()) {
        _exit(2);
    }
    for (std::int32_t i = prefs.getInt("last", 0) + 1; i < 1'000'000; ++i) {
        writeNumber(prefs, i);
        // Only a write that is on disk is acknowledged.
        if (prefs.waitingWrites() != 0) {
            _exit(4);
        }
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(3);
        }
    }
    _exit(0);
}

// Reads one acknowledgement; false when the writer closed the pipe or went quiet.
bool readAck(int fd, std::int32_t& number) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 5000) != 1) {
        return false;
    }
    return read(fd, &number, sizeof number) == static_cast<ssize_t>(sizeof number);
}

// A writer process is killed with SIGKILL again and again, at varied moments: after a varied
// number of acknowledged writes, then after a varied pause that often lands inside a commit.
// After every kill the store opens again and holds every write it acknowledged.
TEST(SqlitePreferencesKillTest, SqlitePreferences_EveryAcknowledgedWriteSurvivesSigkill) {
    const test::TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite";
    constexpr int kills = 24;
    std::int32_t acknowledged = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(file, fds[1]);
        }
        close(fds[1]);

        const int acksBeforeKill = round % 5 == 0 ? 0 : 1 + round * 7 % 11;
        for (int n = 0; n < acksBeforeKill; ++n) {
            std::int32_t number = 0;
            ASSERT_TRUE(readAck(fds[0], number)) << "the writer stopped acknowledging";
            ASSERT_EQ(number, acknowledged + 1);
            acknowledged = number;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(round * 173 % 1500));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        // Acknowledgements sent just before the kill are still in the pipe.
        std::int32_t number = 0;
        while (read(fds[0], &number, sizeof number) == static_cast<ssize_t>(sizeof number)) {
            ASSERT_EQ(number, acknowledged + 1);
            acknowledged = number;
        }
        close(fds[0]);

        StreamLog log(nullptr);
        SqlitePreferences prefs(file, log);
        ASSERT_TRUE(prefs.isDurable());
        EXPECT_TRUE(log.lines().empty());
        // The write under way at the kill may have landed without its acknowledgement.
        const int last = prefs.getInt("last", 0);
        ASSERT_GE(last, acknowledged);
        ASSERT_LE(last, acknowledged + 1);
        for (std::int32_t i = 1; i <= last; ++i) {
            expectNumber(prefs, i);
        }
        EXPECT_FALSE(prefs.hasKey(keyOf(last + 2)));
        acknowledged = last;
    }
    EXPECT_GT(acknowledged, kills) << "the writers made hardly any progress";
}

} // namespace
} // namespace dovrel
