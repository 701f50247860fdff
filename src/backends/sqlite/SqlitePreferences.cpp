#include "backends/sqlite/SqlitePreferences.hpp"

#include <limits>
#include <sqlite3.h>
#include <type_traits>
#include <utility>

namespace dovrel {

namespace {

// Journal: write-ahead log with synchronous=FULL. A commit appends its pages to the log and syncs
// that one file before returning, so each set costs one fsync where a rollback journal costs
// several (journal, database, journal removal). FULL rather than NORMAL, because NORMAL in this
// mode may drop the last commits on power loss. After a kill, the next open replays the committed
// frames of the log and discards a torn tail. Should the file system refuse the mode (it needs
// shared memory beside the file), SQLite keeps its rollback journal, equally durable under FULL.
// Readers are never held up by another program's write in this mode.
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

// How long a call waits for a lock held by another program. Opening, before the first frame,
// waits for a commit under way; a read waits a moment (only a rollback journal makes readers
// wait for a writer). A write does not wait at all, so a frame never sleeps on the lock: what
// cannot be saved now, or a file that was locked at opening, is tried again at the next write
// or pump. Closing is the last chance.
constexpr int openWaitMs = 500;
constexpr int readWaitMs = 2;
constexpr int closeWaitMs = 500;

// Type tags kept beside each value, so a key read as another type gives the fallback.
template <class T> constexpr std::string_view typeTag() {
    if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else {
        static_assert(std::is_same_v<T, std::string>);
        return "string";
    }
}

std::string_view typeTag(const PreferenceValue& value) {
    return std::visit([](const auto& v) { return typeTag<std::decay_t<decltype(v)>>(); }, value);
}

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty view still means the empty text.
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

void bindValue(sqlite3_stmt* statement, int index, const PreferenceValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                sqlite3_bind_int(statement, index, v);
            } else if constexpr (std::is_same_v<T, float>) {
                sqlite3_bind_double(statement, index, static_cast<double>(v));
            } else {
                bindText(statement, index, v);
            }
        },
        value);
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

template <class T> T columnValue(sqlite3_stmt* row, int column) {
    if constexpr (std::is_same_v<T, int>) {
        return sqlite3_column_int(row, column);
    } else if constexpr (std::is_same_v<T, float>) {
        // SQLite binds a NaN as NULL.
        if (sqlite3_column_type(row, column) == SQLITE_NULL) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        // The double was widened from a float, so narrowing it back is exact.
        return static_cast<float>(sqlite3_column_double(row, column));
    } else {
        return std::string(columnText(row, column));
    }
}

// The verdict on a file's pages: sound (no problem), damaged, or unreadable for another reason
// (an I/O error, no room for the write-ahead log's index).
struct PageCheck {
    std::string problem; // empty when sound
    bool damaged = false;
    int code = SQLITE_OK; // the primary result code of the failure
};

bool isLock(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// A file with a sound header but damaged pages would fail later, one write at a time; the store
// is small, so it is checked whole once at opening. Leaves no statement running, so the journal
// mode can change afterwards.
PageCheck checkPages(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> check(raw, sqlite3_finalize);
    if (rc != SQLITE_OK || sqlite3_step(raw) != SQLITE_ROW) {
        const int code = sqlite3_errcode(db) & 0xff;
        return {sqlite3_errmsg(db), code == SQLITE_NOTADB || code == SQLITE_CORRUPT, code};
    }
    const std::string_view verdict = columnText(raw, 0);
    return verdict == "ok" ? PageCheck{}
                           : PageCheck{"damaged: " + std::string(verdict), true, SQLITE_CORRUPT};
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

// A file of SQLite's opened only to be read, its pages checked; null when it cannot be.
template <class Database>
Database openChecked(const std::string& name, int flags, const char* mode) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Database db(raw);
    // Closing must not write the log's pages into the file.
    if (rc != SQLITE_OK ||
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK ||
        (mode != nullptr && sqlite3_exec(raw, mode, nullptr, nullptr, nullptr) != SQLITE_OK) ||
        !checkPages(raw).problem.empty()) {
        return nullptr;
    }
    return db;
}

// Why the path cannot hold the store when it names something other than a regular file (a
// symbolic link counts as what it leads to), found without opening it: a FIFO would block the
// open. Empty for a regular file, a missing one (it is created) and one that cannot be looked at
// (opening it says why).
std::string notARegularFile(const std::filesystem::path& file) {
    std::error_code ignored;
    switch (std::filesystem::status(file, ignored).type()) {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
        return {};
    case std::filesystem::file_type::directory:
        return "it is a folder, not a regular file";
    case std::filesystem::file_type::fifo:
        return "it is a FIFO, not a regular file";
    case std::filesystem::file_type::socket:
        return "it is a socket, not a regular file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "it is a device, not a regular file";
    default:
        return "it is not a regular file";
    }
}

// The file's write-ahead log is absent or empty: the file alone holds every value.
bool logHoldsNothing(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path log = file.string() + "-wal";
    const auto size = std::filesystem::file_size(log, error);
    return error ? !std::filesystem::exists(log, error) : size == 0;
}

// The file's name as a URI, the only form in which SQLite takes the immutable flag; SQLite has
// no function that makes one, so the three characters a URI path cannot hold are escaped here.
std::string immutableUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        switch (c) {
        case '%':
            uri += "%25";
            break;
        case '?':
            uri += "%3f";
            break;
        case '#':
            uri += "%23";
            break;
        default:
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

} // namespace

void SqlitePreferences::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqlitePreferences::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePreferences::SqlitePreferences(const std::filesystem::path& file, Log& log)
    : log_(log), file_(file.string()) {
    std::error_code ignored; // a folder that cannot be made shows up as the open's error
    std::filesystem::create_directories(file.parent_path(), ignored);
    const std::string reason = openFile(file, openWaitMs);
    durable_ = reason.empty();
    if (!durable_) {
        startInMemory(reason);
    }
}

SqlitePreferences::~SqlitePreferences() {
    if (waiting_.empty() || (db_ == nullptr && lockedFile_ == nullptr)) {
        return;
    }
    if (const std::string reason = saveWaiting(closeWaitMs); !reason.empty()) {
        log_.error("Preferences: " + std::to_string(waiting_.size()) +
                   " changes kept in memory are lost: cannot save them to " + file_ + " (" +
                   reason + ")");
    }
}

void SqlitePreferences::startInMemory(const std::string& reason) {
    if (lockedElsewhere_) {
        if (!reportedWaiting_) {
            log_.error("Preferences: cannot use " + file_ + " now (" + reason +
                       "); keeping the changes in memory until it can");
            reportedWaiting_ = true;
        }
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        lockedFile_.reset(raw);
    } else {
        log_.error("Preferences: cannot use " + file_ + " (" + reason +
                   "); keeping preferences in memory for this run");
        // What waits is kept in memory from now on, as every later change.
        reportedWaiting_ = false;
    }
    if (const std::string memoryReason = openMemory(); !memoryReason.empty()) {
        // The waiting changes alone then hold this run's values.
        closeDatabase();
        log_.error("Preferences: no database in memory either (" + memoryReason + ")");
    }
}

std::string SqlitePreferences::openOnceUnlocked(int waitMs) {
    // The lock the journal switch needs: no other program reading or writing.
    sqlite3* probe = lockedFile_.get();
    sqlite3_busy_timeout(probe, waitMs);
    if (sqlite3_exec(probe, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(probe);
    }
    sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
    lockedFile_.reset();
    // The copy in memory was only read: the waiting changes hold every one of this run's.
    closeDatabase();
    const std::string reason = openFile(file_, waitMs);
    durable_ = reason.empty();
    if (!durable_) {
        startInMemory(reason); // locked again meanwhile, or unusable now
    }
    return lockedFile_ != nullptr ? reason : std::string();
}

std::string SqlitePreferences::openFile(const std::filesystem::path& file, int waitMs) {
    lockedElsewhere_ = false;
    if (std::string refusal = notARegularFile(file); !refusal.empty()) {
        return refusal;
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    // A file that cannot be used but is not damaged is still read for this run's values.
    auto fail = [this, &file](std::string reason, int code) {
        lockedElsewhere_ = isLock(code);
        closeDatabase();
        openToRead(file);
        return reason;
    };
    if (rc != SQLITE_OK) {
        return fail(sqlite3_errmsg(raw), rc);
    }
    sqlite3_busy_timeout(raw, waitMs);
    // Before the journal switch, which rewrites the header of a file in the other format.
    if (PageCheck check = checkPages(raw); !check.problem.empty()) {
        if (check.damaged) {
            closeDatabase();
            return std::move(check.problem);
        }
        return fail(std::move(check.problem), check.code);
    }
    // A file without write permission opens read-only without a word, and then every write
    // fails. It stays open for openMemory() to copy.
    if (sqlite3_db_readonly(raw, "main") == 1) {
        return "the file is read-only";
    }
    if (sqlite3_exec(raw, journalSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errmsg(raw), sqlite3_errcode(raw));
    }
    if (std::string reason = prepare(); !reason.empty()) {
        return fail(std::move(reason), sqlite3_errcode(raw) & 0xff);
    }
    sqlite3_busy_timeout(raw, readWaitMs);
    return {};
}

void SqlitePreferences::openToRead(const std::filesystem::path& file) {
    // In exclusive locking mode the log's index lives in memory, where a full disk has no room
    // for its file. A read-only folder has none for the log itself: when it holds nothing, the
    // file is read as immutable, without the log or any lock.
    db_ = openChecked<Database>(file.string(), SQLITE_OPEN_READWRITE,
                                "PRAGMA locking_mode=EXCLUSIVE");
    if (db_ == nullptr && logHoldsNothing(file)) {
        db_ = openChecked<Database>(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                    nullptr);
    }
}

void SqlitePreferences::closeDatabase() {
    select_.reset();
    upsert_.reset();
    erase_.reset();
    db_.reset();
}

std::string SqlitePreferences::openMemory() {
    const Database source = std::move(db_);
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        return sqlite3_errmsg(raw);
    }
    if (source != nullptr) {
        // A copy fails whole or not at all, so the store starts from all the values or none.
        if (sqlite3_backup* copy = sqlite3_backup_init(raw, "main", source.get(), "main")) {
            sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);
        }
    }
    return prepare();
}

std::string SqlitePreferences::prepare() {
    sqlite3* db = db_.get();
    if (sqlite3_exec(db, tableSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    for (auto [sql, statement] : {std::pair{selectSql, &select_}, std::pair{upsertSql, &upsert_},
                                  std::pair{eraseSql, &erase_}}) {
        sqlite3_stmt* prepared = nullptr;
        const int rc =
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (rc != SQLITE_OK) {
            return sqlite3_errmsg(db);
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

const SqlitePreferences::Change* SqlitePreferences::waitingChange(std::string_view key) const {
    const auto it = waiting_.find(key);
    return it == waiting_.end() ? nullptr : &it->second;
}

template <class T> T SqlitePreferences::read(std::string_view key, T fallback) {
    if (const Change* change = waitingChange(key)) {
        const T* value = change->has_value() ? std::get_if<T>(&**change) : nullptr;
        return value == nullptr ? fallback : *value;
    }
    const ResetOnExit reset(select_.get());
    sqlite3_stmt* row = findRow(key, typeTag<T>());
    return row == nullptr ? fallback : columnValue<T>(row, 1);
}

bool SqlitePreferences::hasKey(std::string_view key) {
    if (const Change* change = waitingChange(key)) {
        return change->has_value();
    }
    const ResetOnExit reset(select_.get());
    return findRow(key, {}) != nullptr;
}

int SqlitePreferences::getInt(std::string_view key, int fallback) {
    return read(key, fallback);
}

float SqlitePreferences::getFloat(std::string_view key, float fallback) {
    return read(key, fallback);
}

std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) {
    return read(key, std::string(fallback));
}

void SqlitePreferences::setInt(std::string_view key, int value) {
    write(key, value);
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
    write(key, value);
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

void SqlitePreferences::deleteKey(std::string_view key) {
    write(key, std::nullopt);
}

void SqlitePreferences::pump() {
    if (!waiting_.empty() || lockedFile_ != nullptr) {
        reportWaiting(saveWaiting(0));
    }
}

void SqlitePreferences::write(std::string_view key, Change change) {
    // Saved at once with any change still waiting, or kept with them.
    waiting_.insert_or_assign(std::string(key), std::move(change));
    reportWaiting(saveWaiting(0));
}

std::string SqlitePreferences::saveWaiting(int waitMs) {
    if (lockedFile_ != nullptr) {
        if (std::string reason = openOnceUnlocked(waitMs); !reason.empty()) {
            return reason;
        }
    }
    if (db_ == nullptr) {
        return {};
    }
    sqlite3_busy_timeout(db_.get(), waitMs);
    std::string reason = commitWaiting();
    sqlite3_busy_timeout(db_.get(), readWaitMs);
    if (reason.empty() && reportedWaiting_) {
        log_.info("Preferences: saved the changes kept in memory to " + file_);
        reportedWaiting_ = false;
    }
    return reason;
}

void SqlitePreferences::reportWaiting(const std::string& reason) {
    if (!reason.empty() && !reportedWaiting_) {
        log_.error("Preferences: cannot save to " + file_ + " now (" + reason +
                   "); keeping the changes in memory until it can");
        reportedWaiting_ = true;
    }
}

std::string SqlitePreferences::commitWaiting() {
    sqlite3* db = db_.get();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    auto rollBack = [db](std::string reason) {
        // A failed COMMIT may leave the transaction open.
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return reason;
    };
    for (const auto& [key, change] : waiting_) {
        sqlite3_stmt* statement = change ? upsert_.get() : erase_.get();
        bindText(statement, 1, key);
        if (change) {
            bindText(statement, 2, typeTag(*change));
            bindValue(statement, 3, *change);
        }
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        std::string reason = done ? std::string() : sqlite3_errmsg(db);
        sqlite3_reset(statement);
        if (!done) {
            return rollBack(std::move(reason));
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return rollBack(sqlite3_errmsg(db));
    }
    waiting_.clear();
    return {};
}

} // namespace dovrel
