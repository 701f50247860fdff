#include "backends/sqlite/SqlitePreferences.hpp"

#include <limits>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace dovrel {

namespace {

// Type tags kept beside each value, so a key read as another type gives the fallback.
constexpr std::string_view intType = "int";
constexpr std::string_view floatType = "float";
constexpr std::string_view stringType = "string";

// Journal: write-ahead log with synchronous=FULL. A commit appends its pages to the log and syncs
// that one file before returning, so each set costs one fsync where a rollback journal costs
// several (journal, database, journal removal). FULL rather than NORMAL, because NORMAL in this
// mode may drop the last commits on power loss. After a kill, the next open replays the committed
// frames of the log and discards a torn tail. Should the file system refuse the mode (it needs
// shared memory beside the file), SQLite keeps its rollback journal, equally durable under FULL.
constexpr const char* journalSql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL";
// The value column has no declared type, so each value keeps the storage class it was bound
// with: INTEGER, REAL (a float widened to double, exact both ways) or TEXT.
constexpr const char* tableSql = "CREATE TABLE IF NOT EXISTS preferences ("
                                 "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";
constexpr const char* selectSql = "SELECT type, value FROM preferences WHERE key = ?1";
constexpr const char* upsertSql =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* eraseSql = "DELETE FROM preferences WHERE key = ?1";

// Another instance writing at the same moment is waited for this long before a write fails.
constexpr int busyTimeoutMs = 2000;

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty view still means the empty text.
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// A file with a sound header but damaged pages would fail later, one write at a time; the store
// is small, so it is checked whole once at opening. An empty text when sound, else the reason.
// Leaves no statement running, so the journal mode can change afterwards.
std::string checkPages(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> check(raw, sqlite3_finalize);
    if (rc != SQLITE_OK || sqlite3_step(raw) != SQLITE_ROW) {
        return sqlite3_errmsg(db);
    }
    const std::string_view verdict = columnText(raw, 0);
    return verdict == "ok" ? std::string() : "damaged: " + std::string(verdict);
}

// Resets a statement when the reading caller is done with its row.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() { sqlite3_reset(statement_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

} // namespace

void SqlitePreferences::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqlitePreferences::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePreferences::SqlitePreferences(const std::filesystem::path& file, Log& log) : log_(log) {
    std::error_code ignored; // a folder that cannot be made shows up as the open's error
    std::filesystem::create_directories(file.parent_path(), ignored);
    const std::string reason = open(file.string());
    durable_ = reason.empty();
    if (durable_) {
        return;
    }
    log_.error("Preferences: cannot use " + file.string() + " (" + reason +
               "); keeping preferences in memory for this run");
    if (const std::string memoryReason = open(":memory:"); !memoryReason.empty()) {
        log_.error("Preferences: no memory store either (" + memoryReason +
                   "); every read gives its fallback");
    }
}

SqlitePreferences::~SqlitePreferences() = default;

std::string SqlitePreferences::open(const std::string& name) {
    select_.reset();
    upsert_.reset();
    erase_.reset();
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    auto fail = [this](std::string reason) {
        select_.reset();
        upsert_.reset();
        erase_.reset();
        db_.reset();
        return reason;
    };
    if (rc != SQLITE_OK) {
        return fail(sqlite3_errmsg(raw));
    }
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    // Before the journal switch, which rewrites the header of a file in the other format.
    if (std::string damage = checkPages(raw); !damage.empty()) {
        return fail(std::move(damage));
    }
    if (sqlite3_exec(raw, journalSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errmsg(raw));
    }
    if (sqlite3_exec(raw, tableSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errmsg(raw));
    }
    for (auto [sql, statement] : {std::pair{selectSql, &select_}, std::pair{upsertSql, &upsert_},
                                  std::pair{eraseSql, &erase_}}) {
        sqlite3_stmt* prepared = nullptr;
        rc = sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (rc != SQLITE_OK) {
            return fail(sqlite3_errmsg(raw));
        }
    }
    return {};
}

sqlite3_stmt* SqlitePreferences::findRow(std::string_view key, std::string_view type) {
    sqlite3_stmt* row = select_.get();
    if (row == nullptr) {
        return nullptr;
    }
    bindText(row, 1, key);
    const int rc = sqlite3_step(row);
    if (rc == SQLITE_ROW) {
        return type.empty() || columnText(row, 0) == type ? row : nullptr;
    }
    if (rc != SQLITE_DONE) {
        log_.error("Preferences: cannot read \"" + std::string(key) + "\" (" +
                   sqlite3_errmsg(db_.get()) + ")");
    }
    return nullptr;
}

sqlite3_stmt* SqlitePreferences::bindUpsert(std::string_view key, std::string_view type) {
    sqlite3_stmt* statement = upsert_.get();
    if (statement != nullptr) {
        bindText(statement, 1, key);
        bindText(statement, 2, type);
    }
    return statement;
}

void SqlitePreferences::finishWrite(sqlite3_stmt* statement, std::string_view key) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        log_.error("Preferences: cannot save \"" + std::string(key) + "\" (" +
                   sqlite3_errmsg(db_.get()) + ")");
    }
    sqlite3_reset(statement);
}

bool SqlitePreferences::hasKey(std::string_view key) {
    const ResetOnExit reset(select_.get());
    return findRow(key, {}) != nullptr;
}

int SqlitePreferences::getInt(std::string_view key, int fallback) {
    const ResetOnExit reset(select_.get());
    sqlite3_stmt* row = findRow(key, intType);
    return row == nullptr ? fallback : sqlite3_column_int(row, 1);
}

float SqlitePreferences::getFloat(std::string_view key, float fallback) {
    const ResetOnExit reset(select_.get());
    sqlite3_stmt* row = findRow(key, floatType);
    if (row == nullptr) {
        return fallback;
    }
    // SQLite binds a NaN as NULL.
    if (sqlite3_column_type(row, 1) == SQLITE_NULL) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // The double was widened from a float, so narrowing it back is exact.
    return static_cast<float>(sqlite3_column_double(row, 1));
}

std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) {
    const ResetOnExit reset(select_.get());
    sqlite3_stmt* row = findRow(key, stringType);
    return std::string(row == nullptr ? fallback : columnText(row, 1));
}

void SqlitePreferences::setInt(std::string_view key, int value) {
    if (sqlite3_stmt* statement = bindUpsert(key, intType)) {
        sqlite3_bind_int(statement, 3, value);
        finishWrite(statement, key);
    }
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
    if (sqlite3_stmt* statement = bindUpsert(key, floatType)) {
        sqlite3_bind_double(statement, 3, static_cast<double>(value));
        finishWrite(statement, key);
    }
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    if (sqlite3_stmt* statement = bindUpsert(key, stringType)) {
        bindText(statement, 3, value);
        finishWrite(statement, key);
    }
}

void SqlitePreferences::deleteKey(std::string_view key) {
    if (sqlite3_stmt* statement = erase_.get()) {
        bindText(statement, 1, key);
        finishWrite(statement, key);
    }
}

} // namespace dovrel
