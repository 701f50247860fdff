/*
 * Wraps a SQLite statement for its lifetime: it is prepared, its parameters are bound, then it is
 * stepped and its columns are read. A failed prepare leaves a null statement, on which row() and
 * done() return false. Parameters count from 1 and columns from 0, as in SQLite.
 */
#pragma once

#include <cstdint>
#include <sqlite3.h>
#include <string>

namespace dovrel::mapd {

// A prepared statement, finalised on scope exit.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~SqliteStatement() { sqlite3_finalize(statement_); }
    // Two owners would finalise the same statement twice.
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    bool ok() const { return statement_ != nullptr; }
    void text(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller may pass a temporary.
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    void blob(int index, const std::string& value) {
        sqlite3_bind_blob(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    void integer(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    bool row() { return ok() && sqlite3_step(statement_) == SQLITE_ROW; }
    bool done() { return ok() && sqlite3_step(statement_) == SQLITE_DONE; }
    std::string columnBytes(int column) const {
        // SQLite gives a null pointer for NULL and for an empty blob; both become an empty string.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data ? std::string(
                          data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    std::int64_t columnInteger(int column) const {
        return sqlite3_column_int64(statement_, column);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// The database at `path` opened with `flags`, or null with the file and the reason.
inline sqlite3* openSqlite(const std::string& path, int flags, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. It holds the message,
        // which is read first, and it must still be closed.
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace dovrel::mapd
