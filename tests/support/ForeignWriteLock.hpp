#pragma once

#include <filesystem>
#include <sys/types.h>

namespace dovrel::test {

// Another program writing to a SQLite file: a forked child that opens the file and holds a write
// transaction on it until release() or the end of the scope, then rolls it back. Fork it before
// the test starts threads of its own.
class ForeignWriteLock {
public:
    // The lock's strength on a file with a rollback journal (with a write-ahead log both are
    // the one write lock, which leaves readers be).
    enum class Kind {
        Exclusive, // as while it commits: no other program reads either
        Reserved,  // as while it writes its transaction: others read the file as it was
    };

    // Returns once the child holds the lock; throws when it could not take it.
    explicit ForeignWriteLock(const std::filesystem::path& file, Kind kind = Kind::Exclusive);
    ~ForeignWriteLock();
    ForeignWriteLock(const ForeignWriteLock&) = delete;
    ForeignWriteLock& operator=(const ForeignWriteLock&) = delete;

    // Ends the transaction and waits for the child to exit.
    void release();

private:
    pid_t child_ = -1;
    int releaseFd_ = -1; // closing it tells the child to let go
};

// Switches a SQLite file from the write-ahead log to the rollback journal, as a program that never
// asked for the log leaves it; throws when it cannot.
void useRollbackJournal(const std::filesystem::path& file);

} // namespace dovrel::test
