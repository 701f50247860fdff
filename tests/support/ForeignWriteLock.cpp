/*
 * Forks a child that holds a SQLite write transaction, with two pipes to keep it in step with the
 * parent. The child sends one byte on the first to say whether it got the lock, then blocks on the
 * second until the parent closes its end. release() does that closing and reaps the child, and
 * serves the destructor and the failure path alike.
 */
#include "ForeignWriteLock.hpp"

#include <poll.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace dovrel::test {

namespace {

// The child: takes the lock, reports it on ready, waits until the parent closes its end of
// release, then lets go. Never returns.
[[noreturn]] void holdLock(const std::string& file, ForeignWriteLock::Kind kind, int ready,
                           int release) {
    sqlite3* db = nullptr;
    char held = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Waits up to 5 seconds for the lock, less than the parent's 10, so a refusal is reported
        // before the parent gives up.
        sqlite3_busy_timeout(db, 5000);
        const char* sql =
            kind == ForeignWriteLock::Kind::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
        held = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (write(ready, &held, 1) == 1 && held != 0) {
        char ignored = 0;
        // Ends at end of file, which also comes if the parent dies.
        while (read(release, &ignored, 1) > 0) {
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    _exit(held != 0 ? 0 : 1);
}

} // namespace

ForeignWriteLock::ForeignWriteLock(const std::filesystem::path& file, Kind kind) {
    int ready[2];
    int letGo[2];
    if (pipe(ready) != 0 || pipe(letGo) != 0) {
        throw std::runtime_error("cannot make pipes for the lock holder");
    }
    child_ = fork();
    if (child_ == 0) {
        close(ready[0]);
        // Left open, the child's own copy would keep its read from ever seeing end of file.
        close(letGo[1]);
        holdLock(file.string(), kind, ready[1], letGo[0]);
    }
    // With this copy closed, a child that dies early ends the poll at once: read returns 0 and
    // answered is false.
    close(ready[1]);
    close(letGo[0]);
    releaseFd_ = letGo[1];
    char held = 0;
    pollfd answer{ready[0], POLLIN, 0};
    const bool answered =
        child_ > 0 && poll(&answer, 1, 10000) == 1 && read(ready[0], &held, 1) == 1;
    close(ready[0]);
    if (!answered || held == 0) {
        // Called explicitly, because a constructor that throws gets no destructor call.
        release();
        throw std::runtime_error("another process could not lock " + file.string());
    }
}

ForeignWriteLock::~ForeignWriteLock() {
    release();
}

void ForeignWriteLock::release() {
    // Closing must precede waitpid, as the child exits only after it. The resets to -1 make a
    // second call do nothing.
    if (releaseFd_ >= 0) {
        close(releaseFd_);
        releaseFd_ = -1;
    }
    if (child_ > 0) {
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
    }
}

void useRollbackJournal(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const bool opened =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* mode = nullptr;
    const bool switched =
        opened &&
        sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "delete";
    sqlite3_finalize(mode);
    sqlite3_close(db);
    if (!switched) {
        throw std::runtime_error("cannot give " + file.string() + " a rollback journal");
    }
}

} // namespace dovrel::test
