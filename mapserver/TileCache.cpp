/*
 * Keeps tiles in one SQLite table and drops the least recently used when their bytes pass a cap.
 * bytes_ mirrors the sum of the stored lengths, and lastUse_ is a counter that orders the uses.
 * Both are read from the table on opening and then kept up to date under the mutex, so that a
 * store need not sum the table again.
 */
#include "TileCache.hpp"

#include "SqliteStatement.hpp"

#include <filesystem>
#include <sqlite3.h>

namespace dovrel::mapd {

namespace {

constexpr const char* schema = "CREATE TABLE IF NOT EXISTS tiles ("
                               " key TEXT PRIMARY KEY, data BLOB NOT NULL, etag TEXT NOT NULL,"
                               " fresh_until INTEGER NOT NULL, used INTEGER NOT NULL);"
                               "CREATE INDEX IF NOT EXISTS tiles_used ON tiles(used);";

} // namespace

std::unique_ptr<TileCache> TileCache::open(const std::string& path, std::int64_t capBytes,
                                           std::string& error) {
    // Ignored because a folder that is still missing makes the opening below fail with a reason.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    sqlite3* db = openSqlite(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (db == nullptr) {
        return nullptr;
    }
    // From here the cache owns db, so the early returns close it.
    std::unique_ptr<TileCache> cache(new TileCache(db, capBytes));
    if (!cache->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") ||
        !cache->exec(schema)) {
        error = path + ": not a tile cache (" + sqlite3_errmsg(db) + ")";
        return nullptr;
    }
    // Declared after cache and so finalised before it on an early return: sqlite3_close() refuses
    // a connection with statements left. COALESCE turns the NULL of an empty table into 0.
    SqliteStatement totals(
        db, "SELECT COALESCE(SUM(LENGTH(data)), 0), COALESCE(MAX(used), 0) FROM tiles");
    if (!totals.row()) {
        error = path + ": not a tile cache (" + sqlite3_errmsg(db) + ")";
        return nullptr;
    }
    cache->bytes_ = totals.columnInteger(0);
    cache->lastUse_ = totals.columnInteger(1);
    // The cap may be smaller than on the last run. No lock is needed, as no other thread has the
    // cache yet.
    cache->evict();
    return cache;
}

TileCache::TileCache(sqlite3* db, std::int64_t capBytes) : db_(db), capBytes_(capBytes) {
    sqlite3_busy_timeout(db_, 2000);
}

TileCache::~TileCache() {
    sqlite3_close(db_);
}

bool TileCache::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<CachedTile> TileCache::find(const std::string& key) {
    const std::lock_guard lock(mutex_);
    SqliteStatement select(db_, "SELECT data, etag, fresh_until FROM tiles WHERE key = ?");
    select.text(1, key);
    if (!select.row()) {
        return std::nullopt;
    }
    CachedTile tile{select.columnBytes(0), select.columnBytes(1), select.columnInteger(2)};
    SqliteStatement touch(db_, "UPDATE tiles SET used = ? WHERE key = ?");
    touch.integer(1, ++lastUse_);
    touch.text(2, key);
    touch.done();
    return tile;
}

void TileCache::store(const std::string& key, const CachedTile& tile) {
    const std::lock_guard lock(mutex_);
    if (static_cast<std::int64_t>(tile.data.size()) > capBytes_) {
        return;
    }
    SqliteStatement old(db_, "SELECT LENGTH(data) FROM tiles WHERE key = ?");
    old.text(1, key);
    const std::int64_t replaced = old.row() ? old.columnInteger(0) : 0;
    SqliteStatement insert(db_, "INSERT OR REPLACE INTO tiles (key, data, etag, fresh_until, used)"
                                " VALUES (?, ?, ?, ?, ?)");
    insert.text(1, key);
    // Bound as a blob so that LENGTH(data) counts bytes, not characters.
    insert.blob(2, tile.data);
    insert.text(3, tile.etag);
    insert.integer(4, tile.freshUntil);
    insert.integer(5, ++lastUse_);
    if (insert.done()) {
        // Replacing a tile of 30 bytes by one of 20 changes the sum by -10.
        bytes_ += static_cast<std::int64_t>(tile.data.size()) - replaced;
        evict();
    }
}

void TileCache::renew(const std::string& key, std::int64_t freshUntil, const std::string& etag) {
    const std::lock_guard lock(mutex_);
    // A revalidation may bring no ETag; the stored one is then kept. A key evicted in the meantime
    // matches no row, and nothing changes.
    SqliteStatement update(db_, etag.empty()
                                    ? "UPDATE tiles SET fresh_until = ?1, used = ?3 WHERE key = ?2"
                                    : "UPDATE tiles SET fresh_until = ?1, used = ?3, etag = ?4"
                                      " WHERE key = ?2");
    update.integer(1, freshUntil);
    update.text(2, key);
    update.integer(3, ++lastUse_);
    if (!etag.empty()) {
        update.text(4, etag);
    }
    update.done();
}

// Called with the lock held.
void TileCache::evict() {
    while (bytes_ > capBytes_) {
        SqliteStatement oldest(db_, "SELECT key, LENGTH(data) FROM tiles ORDER BY used LIMIT 64");
        bool any = false;
        // One transaction for up to 64 deletions spares a commit for each. With a cap of 100 and
        // 130 bytes kept, the oldest tiles of 20 and 15 go, leaving 95.
        exec("BEGIN");
        while (bytes_ > capBytes_ && oldest.row()) {
            any = true;
            SqliteStatement drop(db_, "DELETE FROM tiles WHERE key = ?");
            drop.text(1, oldest.columnBytes(0));
            if (drop.done()) {
                bytes_ -= oldest.columnInteger(1);
            }
        }
        exec("COMMIT");
        // No row was read, so the sum is reset; otherwise the outer loop would not end.
        if (!any) {
            bytes_ = 0;
        }
    }
}

std::int64_t TileCache::bytes() {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::int64_t TileCache::count() {
    const std::lock_guard lock(mutex_);
    SqliteStatement all(db_, "SELECT COUNT(*) FROM tiles");
    return all.row() ? all.columnInteger(0) : 0;
}

} // namespace dovrel::mapd
