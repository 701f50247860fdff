/*
 * Serves map tiles out of an SQLite pack and writes such packs. A pack is handed out only after
 * its settings, integrity, metadata and tile grid have been checked in one pass; from then on
 * lookups share its single connection under a mutex. The writer keeps one transaction open in a
 * side file from creation to the final commit, so the target path changes only when everything has
 * been stored. Both directions flip the row number the same way, since the file counts rows from
 * the south and the tile keys from the north.
 */
#include "MbtilesPack.hpp"

#include "SqliteStatement.hpp"

#include <filesystem>
#include <sqlite3.h>

namespace dovrel::mapd {

namespace {

// Set as the connection's length limit below, so it bounds each string, blob and row SQLite
// handles there, not just the tile images.
constexpr int maxTileBytes = 4 * 1024 * 1024;
// Counted in bytes, not characters.
constexpr std::size_t maxAttribution = 160;

// The attribution as one line of plain text: packs often carry an HTML link.
std::string plainAttribution(const std::string& html) {
    // Text between tags is kept and the tags are dropped. Control characters vanish without a
    // space in their place, so two words parted by a line break alone are joined. HTML entities
    // stay as written.
    std::string text;
    bool inTag = false;
    for (const char c : html) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag && static_cast<unsigned char>(c) >= ' ' && c != 0x7f) {
            text += c;
        }
    }
    if (text.size() > maxAttribution) {
        text.resize(maxAttribution);
        // The cut may fall inside a character: if a three-byte one starts at byte 158, the loop
        // drops its continuation byte 159 and the test below its lead byte, leaving 158 bytes. A
        // multi-byte character that ends exactly at the limit goes too.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80) {
            text.pop_back(); // no cut UTF-8 sequence
        }
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xc0) {
            text.pop_back();
        }
    }
    return text;
}

} // namespace

std::unique_ptr<MbtilesPack> MbtilesPack::open(const std::string& path, std::string& error) {
    sqlite3* db = openSqlite(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, error);
    if (db == nullptr) {
        return nullptr;
    }
    // From here the pack owns the connection, so a failed check closes it through the destructor.
    std::unique_ptr<MbtilesPack> pack(new MbtilesPack(db));
    if (!pack->check(error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return pack;
}

MbtilesPack::~MbtilesPack() {
    sqlite3_close(db_);
}

bool MbtilesPack::check(std::string& error) {
    // These settings come before the queries below, because those already run against the file's
    // own schema, views included.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 1, nullptr); // many packs' tiles
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, maxTileBytes);
    sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, 10000);
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    {
        // The check stops at its first problem and gives the single row "ok" for a sound file. A
        // file that is no database gives no such row, and SQLite's message then tells why.
        SqliteStatement integrity(db_, "PRAGMA quick_check(1)");
        if (!integrity.row() || integrity.columnBytes(0) != "ok") {
            error = "damaged or not an SQLite file (" + std::string(sqlite3_errmsg(db_)) + ")";
            return false;
        }
    }
    SqliteStatement metadata(db_, "SELECT name, value FROM metadata");
    if (!metadata.ok()) {
        error = "not an MBTiles pack (no metadata table)";
        return false;
    }
    std::string format;
    // Other names are skipped; if a name comes twice, the last row read wins.
    while (metadata.row()) {
        const std::string name = metadata.columnBytes(0);
        if (name == "format") {
            format = metadata.columnBytes(1);
        } else if (name == "attribution") {
            attribution_ = plainAttribution(metadata.columnBytes(1));
        }
    }
    // The match is exact, so "jpeg" or "PNG" is refused. The value comes from the file, hence it
    // is cleaned and shortened before it enters the message.
    if (format != "png" && format != "jpg") {
        error = "tiles of format \"" + plainAttribution(format).substr(0, 20) +
                "\" (only png and jpg tiles are drawn)";
        return false;
    }
    // An aggregate without grouping gives one row even for an empty table, so no row means the
    // query itself failed. The SUM counts rows whose column or row number is not stored as an
    // integer, which SQLite's loose column types would allow.
    SqliteStatement zooms(db_, "SELECT MIN(zoom_level), MAX(zoom_level), COUNT(*),"
                               " SUM(typeof(tile_column) <> 'integer' OR"
                               " typeof(tile_row) <> 'integer')"
                               " FROM tiles WHERE tile_data IS NOT NULL");
    if (!zooms.row()) {
        error = "not an MBTiles pack (no tiles table with zoom_level, tile_column, tile_row and "
                "tile_data)";
        return false;
    }
    // Tested before the zooms are read: with no tiles, MIN and MAX are NULL and say nothing.
    if (zooms.columnInteger(2) == 0) {
        error = "the pack holds no tiles";
        return false;
    }
    minZoom_ = static_cast<int>(zooms.columnInteger(0));
    maxZoom_ = static_cast<int>(zooms.columnInteger(1));
    if (minZoom_ < 0 || maxZoom_ > 24 || zooms.columnInteger(3) != 0) {
        error = "tiles out of the Web-Mercator grid (zooms 0 to 24, whole columns and rows)";
        return false;
    }
    return true;
}

std::vector<std::optional<std::string>> MbtilesPack::tiles(const std::vector<TileKey>& keys,
                                                           bool /*highDensity*/) {
    // The lock covers the whole list. Answers keep the order of the keys, with an empty entry for
    // a tile the pack lacks, so callers can match them by index.
    const std::lock_guard lock(mutex_);
    std::vector<std::optional<std::string>> out;
    SqliteStatement select(db_, "SELECT tile_data FROM tiles WHERE zoom_level = ?"
                                " AND tile_column = ? AND tile_row = ?");
    for (const TileKey& key : keys) {
        // A statement still standing on the previous key's row refuses new bindings until it is
        // reset.
        sqlite3_reset(select.get());
        select.integer(1, key.z);
        select.integer(2, key.x);
        // At zoom 3 there are 8 rows, so row 2 from the north is 8 - 1 - 2 = 5 in the file.
        select.integer(3, (1LL << key.z) - 1 - key.y); // rows counted from the south
        out.push_back(select.row() ? std::optional(select.columnBytes(0)) : std::nullopt);
    }
    return out;
}

std::unique_ptr<MbtilesWriter> MbtilesWriter::create(const std::string& path, std::string& error) {
    const std::string partial = path + ".partial";
    // A side file left by an interrupted run would make CREATE TABLE fail.
    std::filesystem::remove(partial);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(partial.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "CREATE TABLE metadata (name TEXT PRIMARY KEY, value TEXT);"
                     "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER,"
                     " tile_row INTEGER, tile_data BLOB,"
                     " PRIMARY KEY (zoom_level, tile_column, tile_row));"
                     "BEGIN",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails; its message must be copied before
        // the handle is closed.
        error = partial + ": " + (db ? sqlite3_errmsg(db) : "cannot be created");
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<MbtilesWriter>(new MbtilesWriter(db, path));
}

MbtilesWriter::~MbtilesWriter() {
    // Still set only if finish() was not called: closing then rolls the transaction back, and
    // whatever stood at the target path is left alone.
    if (db_) {
        sqlite3_close(db_);
        std::filesystem::remove(path_ + ".partial");
    }
}

void MbtilesWriter::metadata(const std::string& name, const std::string& value) {
    SqliteStatement insert(db_, "INSERT OR REPLACE INTO metadata (name, value) VALUES (?, ?)");
    insert.text(1, name);
    insert.text(2, value);
    // The insert runs first, then its outcome is merged, so one failure sticks until finish()
    // reports it.
    failed_ = !insert.done() || failed_;
}

void MbtilesWriter::add(const TileKey& key, const std::string& png) {
    SqliteStatement insert(db_, "INSERT OR REPLACE INTO tiles VALUES (?, ?, ?, ?)");
    insert.integer(1, key.z);
    insert.integer(2, key.x);
    insert.integer(3, (1LL << key.z) - 1 - key.y);
    insert.blob(4, png);
    failed_ = !insert.done() || failed_;
}

bool MbtilesWriter::finish(std::string& error) {
    // Must be the last call on the writer, as it gives up the connection. After a failed insert
    // the commit is skipped, and closing discards the rows.
    const bool committed =
        !failed_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed) {
        error = path_ + ": " + sqlite3_errmsg(db_);
    }
    sqlite3_close(db_);
    db_ = nullptr;
    std::error_code renameError;
    if (committed) {
        // Renamed only once committed and closed, so a reader never finds a half-written pack at
        // the target path.
        std::filesystem::rename(path_ + ".partial", path_, renameError);
        if (renameError) {
            error = path_ + ": " + renameError.message();
        }
    }
    std::filesystem::remove(path_ + ".partial");
    return committed && !renameError;
}

} // namespace dovrel::mapd
