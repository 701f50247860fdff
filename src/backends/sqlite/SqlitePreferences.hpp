#pragma once

#include "platform/Log.hpp"
#include "platform/Preferences.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace dovrel {

// Preferences in one SQLite file, one row a key holding the value and its type. Each set or
// delete is committed and synced to disk before the call returns, so a killed process loses
// nothing that waitingWrites() did not count.
//
// While another program holds the file's write lock, a write does not wait for it: it is kept
// in memory, read back as written, and saved with every other waiting change in one transaction
// at the next write or pump() once the lock has gone (at the latest when the store closes); the
// log says so once. A file that another program holds locked at opening (a rollback journal
// keeps readers out while it writes) is read as it stands and left alone: the writes wait in
// memory the same way and, once the lock has gone, the file is opened and they are saved. A
// file that cannot be opened, is not a regular file (a FIFO, a folder: never opened), is not a
// sound database or cannot be written is left untouched: the error goes to the log and the
// store lives in memory for this run, starting from the file's values when it can be read.
// Single-threaded; the log must outlive the store.
class SqlitePreferences final : public Preferences {
public:
    SqlitePreferences(const std::filesystem::path& file, Log& log);
    // Saves the waiting changes, waiting up to half a second for a lock held elsewhere.
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool hasKey(std::string_view key) override;
    int getInt(std::string_view key, int fallback) override;
    float getFloat(std::string_view key, float fallback) override;
    std::string getString(std::string_view key, std::string_view fallback) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void pump() override;

    // False while the file is not used and the values live in memory only.
    bool isDurable() const { return durable_; }
    // Keys whose last write is not in the store yet.
    std::size_t waitingWrites() const { return waiting_.size(); }

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    // A key's last write: its value, or nothing for a deletion.
    using Change = std::optional<PreferenceValue>;

    // Opens and checks the file as db_, waiting at most waitMs for a lock held elsewhere; an
    // empty text when it can be used, else the reason, with lockedElsewhere_ telling whether
    // that lock was all that stood in the way. db_ stays open, or is opened again to be read
    // (openToRead), when the file can be read but not used.
    std::string openFile(const std::filesystem::path& file, int waitMs);
    // Runs on a database in memory, from the file's values when they could be read, after the
    // file could not be used for the reason given: until the lock goes when it is one held
    // elsewhere, else for this run.
    void startInMemory(const std::string& reason);
    // Opens the file once the lock that kept it at opening has gone, waiting at most waitMs; an
    // empty text when it is in use now, else the reason.
    std::string openOnceUnlocked(int waitMs);
    // Opens a file that is not damaged as db_ only to read its values, leaving it as it is (on a
    // full disk, in a read-only folder); db_ stays null when it cannot be read.
    void openToRead(const std::filesystem::path& file);
    // Replaces db_ by a database in memory holding a copy of db_'s values, if any.
    std::string openMemory();
    // Finalises the statements and closes db_.
    void closeDatabase();
    // Creates the table when missing and prepares the statements on db_.
    std::string prepare();
    // Steps the lookup of key; the row when the key holds a value of type, else null. The caller
    // reads the row and resets the lookup.
    sqlite3_stmt* findRow(std::string_view key, std::string_view type);
    // The change of key still waiting, or null.
    const Change* waitingChange(std::string_view key) const;
    template <class T> T read(std::string_view key, T fallback);
    void write(std::string_view key, Change change);
    // Tries to save the waiting changes, waiting at most waitMs for a lock held elsewhere; an
    // empty text when none waits any more (logged when some had been reported), else the reason.
    std::string saveWaiting(int waitMs);
    // Logs, once until they are saved, that changes wait for the reason given; nothing when empty.
    void reportWaiting(const std::string& reason);
    // Writes every waiting change in one transaction and forgets them; an empty text on
    // success, else the reason, and nothing written.
    std::string commitWaiting();

    Log& log_;
    std::string file_;
    bool durable_ = false;
    Database db_;
    Statement select_;
    Statement upsert_;
    Statement erase_;
    std::map<std::string, Change, std::less<>> waiting_;
    bool reportedWaiting_ = false;
    bool lockedElsewhere_ = false;
    // While another program's lock keeps the file from being opened: a connection to it that
    // asks for the lock at each save, until it is given.
    Database lockedFile_;
};

} // namespace dovrel
