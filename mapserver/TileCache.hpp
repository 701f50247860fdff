#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace dovrel::mapd {

// A tile as kept: its bytes, the validator its server gave and until when it is fresh (seconds
// since 1970; 0: revalidate before use).
struct CachedTile {
    std::string data;
    std::string etag;
    std::int64_t freshUntil = 0;
};

// The tiles downloaded, in one SQLite file: at most `capBytes` of tile bytes, the least recently
// used dropped first. Safe to use from several threads.
class TileCache {
public:
    static constexpr std::int64_t defaultCapBytes = 500LL * 1024 * 1024;

    // The cache at `path` (made with its folder when missing), or null with the reason.
    static std::unique_ptr<TileCache> open(const std::string& path, std::int64_t capBytes,
                                           std::string& error);
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // The tile kept under `key`, marked as just used.
    std::optional<CachedTile> find(const std::string& key);
    // Keeps a tile (replacing one of the same key), then drops the least recently used ones
    // beyond the cap. A tile larger than the cap is not kept.
    void store(const std::string& key, const CachedTile& tile);
    // A revalidated tile: fresh again, with the validator the answer gave, if any.
    void renew(const std::string& key, std::int64_t freshUntil, const std::string& etag);
    std::int64_t bytes();
    std::int64_t count();

private:
    TileCache(sqlite3* db, std::int64_t capBytes);
    bool exec(const char* sql);
    void evict();

    std::mutex mutex_;
    sqlite3* db_;
    std::int64_t capBytes_;
    std::int64_t bytes_ = 0;
    std::int64_t lastUse_ = 0;
};

} // namespace dovrel::mapd
