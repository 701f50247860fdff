#pragma once

#include "platform/Log.hpp"
#include "platform/Preferences.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace dovrel {

// Preferences in one SQLite file, one row a key holding the value and its type. Each set or
// delete is its own transaction, committed and synced to disk before the call returns, so a
// killed process loses nothing it was told was written. A file that cannot be opened or is not a
// sound database is left untouched: the error goes to the log and the store lives in memory for
// this run. Single-threaded; the log must outlive the store.
class SqlitePreferences final : public Preferences {
public:
    SqlitePreferences(const std::filesystem::path& file, Log& log);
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

    // False when the file could not be used and the values live in memory only.
    bool isDurable() const { return durable_; }

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // Opens name and prepares the statements; an empty text on success, else the reason.
    std::string open(const std::string& name);
    // Steps the lookup of key; the row when the key holds a value of type, else null. The caller
    // reads the row and resets the lookup.
    sqlite3_stmt* findRow(std::string_view key, std::string_view type);
    // The upsert with key and type bound, its value still to bind; null without a database.
    sqlite3_stmt* bindUpsert(std::string_view key, std::string_view type);
    // Runs a bound write statement to completion, logging a failure, then resets it.
    void finishWrite(sqlite3_stmt* statement, std::string_view key);

    Log& log_;
    bool durable_ = false;
    Database db_;
    Statement select_;
    Statement upsert_;
    Statement erase_;
};

} // namespace dovrel
