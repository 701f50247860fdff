#pragma once

#include "TileSource.hpp"

#include <memory>
#include <mutex>

struct sqlite3;

namespace dovrel::mapd {

// An MBTiles file of PNG or JPEG tiles, served as a tile source. The file comes from outside: it is
// opened read-only, with SQLite's defensive settings (no untrusted functions from its schema,
// bounded values) and checked whole at open.
class MbtilesPack : public TileSource {
public:
    // The pack, or null with the file and the reason.
    static std::unique_ptr<MbtilesPack> open(const std::string& path, std::string& error);
    ~MbtilesPack() override;
    MbtilesPack(const MbtilesPack&) = delete;
    MbtilesPack& operator=(const MbtilesPack&) = delete;

    std::vector<std::optional<std::string>> tiles(const std::vector<TileKey>& keys,
                                                  bool highDensity) override;
    bool hasHighDensity() const override { return false; }
    int minZoom() const override { return minZoom_; }
    int maxZoom() const override { return maxZoom_; }
    const std::string& attribution() const override { return attribution_; }

private:
    explicit MbtilesPack(sqlite3* db) : db_(db) {}
    bool check(std::string& error);

    std::mutex mutex_;
    sqlite3* db_;
    int minZoom_ = 0;
    int maxZoom_ = 0;
    std::string attribution_;
};

// Writes an MBTiles file: into OUT.partial, renamed to OUT once complete.
class MbtilesWriter {
public:
    static std::unique_ptr<MbtilesWriter> create(const std::string& path, std::string& error);
    ~MbtilesWriter();
    MbtilesWriter(const MbtilesWriter&) = delete;
    MbtilesWriter& operator=(const MbtilesWriter&) = delete;

    void metadata(const std::string& name, const std::string& value);
    void add(const TileKey& key, const std::string& png);
    // Commits and renames; false with the reason.
    bool finish(std::string& error);

private:
    MbtilesWriter(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

    sqlite3* db_;
    std::string path_;
    bool failed_ = false;
};

} // namespace dovrel::mapd
