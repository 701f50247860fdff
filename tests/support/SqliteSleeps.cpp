#include "SqliteSleeps.hpp"

#include <atomic>
#include <sqlite3.h>
#include <stdexcept>

namespace dovrel::test {

namespace {

std::atomic<long long> slept{0};
sqlite3_vfs* original = nullptr;

int countedSleep(sqlite3_vfs*, int microseconds) {
    slept += microseconds;
    return original->xSleep(original, microseconds);
}

// The default file system with its sleep counted, registered as the default. The copy keeps the
// original's data, so its files behave as the original's.
sqlite3_vfs* countingFileSystem() {
    static sqlite3_vfs counting = [] {
        sqlite3_initialize();
        original = sqlite3_vfs_find(nullptr);
        if (original == nullptr) {
            throw std::runtime_error("SQLite has no default file system");
        }
        sqlite3_vfs copy = *original;
        copy.zName = "dovrel-counted-sleeps";
        copy.xSleep = countedSleep;
        return copy;
    }();
    static const int registered = sqlite3_vfs_register(&counting, 1);
    if (registered != SQLITE_OK) {
        throw std::runtime_error("cannot register SQLite's counting file system");
    }
    return &counting;
}

} // namespace

long long sqliteSleptMicroseconds() {
    countingFileSystem();
    return slept;
}

} // namespace dovrel::test
