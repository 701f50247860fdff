#pragma once

#include <filesystem>
#include <sys/types.h>

namespace dovrel::test {

// Another program writing to a SQLite file: a forked child that opens the file and holds an
// exclusive transaction on it until release() or the end of the scope, then rolls it back.
// Fork it before the test starts threads of its own.
class ForeignWriteLock {
public:
    // Returns once the child holds the lock; throws when it could not take it.
    explicit ForeignWriteLock(const std::filesystem::path& file);
    ~ForeignWriteLock();
    ForeignWriteLock(const ForeignWriteLock&) = delete;
    ForeignWriteLock& operator=(const ForeignWriteLock&) = delete;

    // Ends the transaction and waits for the child to exit.
    void release();

private:
    pid_t child_ = -1;
    int releaseFd_ = -1; // closing it tells the child to let go
};

} // namespace dovrel::test
