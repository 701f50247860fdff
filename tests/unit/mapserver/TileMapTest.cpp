#include "FixtureLand.hpp"
#include "GeoJsonReader.hpp"
#include "MapComposer.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "MapPainter.hpp"
#include "MbtilesPack.hpp"
#include "PackCommand.hpp"
#include "PngPicture.hpp"
#include "RemoteTileSource.hpp"
#include "StandInTileServer.hpp"
#include "TempDir.hpp"
#include "WebMercator.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tuple>

namespace dovrel::mapd {
namespace {

using test::StandInTileServer;
using test::tileColour;
using namespace std::chrono_literals;

// The land map's fill, compared exactly: a pixel of this colour has no tile drawn over it.
constexpr std::uint32_t land = 0xf2efe9;

// The land fixture (a square around Paris) as the land map, a cache file and a stand-in.
class TileMapTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        levels_ = test::fixtureLand(folder_.path(), error);
        ASSERT_TRUE(levels_) << error;
    }

    // A source on the stand-in through a cache of `capBytes`; short waits, as on loopback.
    std::unique_ptr<RemoteTileSource> source(bool highDensity = false,
                                             std::int64_t capBytes = TileCache::defaultCapBytes) {
        // The source gets a bare pointer to cache_, which the next call replaces, so a source from
        // an earlier call must not draw again. The file stays the same, so the tiles it holds are
        // found again.
        std::string error;
        cache_ = TileCache::open((folder_ / "tiles.sqlite").string(), capBytes, error);
        EXPECT_TRUE(cache_) << error;
        RemoteTileOptions options;
        options.attribution = attribution_;
        options.fetch.userAgent = "Dovrel/test";
        // Tiles slower than this give way to the land map; the stall test relies on its 1500 ms
        // being well beyond it.
        options.fetch.transferTimeout = 300ms;
        options.fetch.backOff = 10ms;
        options.pause = 50ms;
        const auto url = TileUrlTemplate::parse(server_.urlTemplate(highDensity), error);
        EXPECT_TRUE(url) << error;
        return std::make_unique<RemoteTileSource>(*url, options, cache_.get(),
                                                  [this](const std::string& line) {
                                                      const std::lock_guard lock(logMutex_);
                                                      log_.push_back(line);
                                                  });
    }

    std::string attribution_ = "Stand-in tiles";
    test::TempDir folder_;
    std::unique_ptr<MapLevels> levels_;
    StandInTileServer server_;
    std::unique_ptr<TileCache> cache_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// A map centred on the north-west corner of tile (x, y) at `zoom`.
StaticMapRequest atTileCorner(int zoom, int x, int y, int side, int scale) {
    // World pixels count 256 to a tile, so tile (x, y) begins at (x * 256, y * 256). With that
    // point in the middle, a 512-pixel map at scale 1 shows exactly four tiles: columns x - 1 and
    // x, rows y - 1 and y.
    const double world = WebMercator::worldSize(zoom);
    StaticMapRequest request;
    request.center = {WebMercator::lon(x * 256.0, world), WebMercator::lat(y * 256.0, world)};
    request.zoom = zoom;
    request.width = request.height = side;
    request.scale = scale;
    return request;
}

// Pixels that are not the colour of the tile the layout puts under them, above the bottom 24
// rows (scale bar and attribution): the tiles of `tileZoom`, `tileSide` image pixels each, the
// image's corner at (left, top) on that zoom's world.
int misplacedPixels(const Picture& picture, int tileZoom, int tileSide, int left, int top,
                    bool highDensity, int scale) {
    int wrong = 0;
    for (int y = 0; y < picture.height() - 24 * scale; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Integer division finds the tile: with left = 2073 * 256 = 530688, picture column 300
            // is world pixel 530988, which lies in tile column 2074. `left` and `top` must not be
            // negative, as the division rounds toward zero.
            const TileKey key{tileZoom, (left + x) / tileSide, (top + y) / tileSide};
            wrong += picture.at(x, y) == tileColour(key, highDensity) ? 0 : 1;
        }
    }
    return wrong;
}

TEST_F(TileMapTest, EveryTileIsInItsPlaceToThePixelAtScale1And2) {
    struct Case {
        const char* name;
        int side, scale;
        bool highDensity; // the source has 512-pixel tiles ({r})
        // `left` and `top` are the centre less half the picture, in pixels of tileZoom's world.
        // For scale 2 from zoom 13, the corner of tile column 2074 is that of 4148, and 4148 * 256
        // - 256 gives 4147 * 256. `tiles` is the number of requests the case costs.
        int tileZoom, tileSide, left, top, tiles;
    };
    // Zoom 12, centred on the corner of tile (2074, 1409), near Paris.
    const Case cases[] = {
        {"scale 1", 512, 1, false, 12, 256, 2073 * 256, 1408 * 256, 4},
        {"scale 2 from the next zoom's tiles", 256, 2, false, 13, 256, 4147 * 256, 2817 * 256, 4},
        {"scale 2 from 512-pixel tiles", 256, 2, true, 12, 512, 2074 * 512 - 256, 1409 * 512 - 256,
         4},
        // The first case's tiles, from the cache.
        {"a side that is not a tile's", 300, 1, false, 12, 256, 2074 * 256 - 150, 1409 * 256 - 150,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tiles = source(c.highDensity);
        const int before = server_.requests();
        const MapComposer composer(*levels_, tiles.get());
        const Picture picture(composer.compose(atTileCorner(12, 2074, 1409, c.side, c.scale)));
        ASSERT_TRUE(picture.ok());
        ASSERT_EQ(picture.width(), c.side * c.scale);
        EXPECT_EQ(
            misplacedPixels(picture, c.tileZoom, c.tileSide, c.left, c.top, c.highDensity, c.scale),
            0);
        EXPECT_EQ(server_.requests() - before, c.tiles);
    }
    EXPECT_TRUE(server_.userAgent().starts_with("Dovrel/")) << server_.userAgent();
}

TEST_F(TileMapTest, JpegAndOtherSizedTilesAreDrawnAndTooLargeOnesGiveWayToTheLandMap) {
    server_.serveJpeg(true);
    // The temporary source lives to the end of the full expression, so it is still there while
    // compose runs.
    const Picture jpeg(
        MapComposer(*levels_, source().get()).compose(atTileCorner(12, 2074, 1409, 512, 1)));
    // JPEG is lossy, hence `near`. The picture's corner is that of tile (2073, 1408), so pixel
    // (400, 300), past 256 both ways, lies in (2074, 1409).
    for (const auto& [x, y, key] : {std::tuple{100, 100, TileKey{12, 2073, 1408}},
                                    std::tuple{400, 300, TileKey{12, 2074, 1409}}}) {
        EXPECT_TRUE(near(jpeg.at(x, y), tileColour(key, false))) << std::hex << jpeg.at(x, y);
    }
    // Tiles of 512 pixels from a source of 256-pixel tiles: each still fills its place.
    server_.serveJpeg(false);
    // Each part of this test uses another zoom: the tiles of the part before are still fresh in
    // the cache and would be drawn instead of these.
    server_.serveSide(512);
    const Picture halved(
        MapComposer(*levels_, source().get()).compose(atTileCorner(11, 1037, 704, 512, 1)));
    EXPECT_EQ(misplacedPixels(halved, 11, 256, 1036 * 256, 703 * 256, false, 1), 0);
    // A tile of 2048 pixels a side (16 MB once decoded) from a source of 256-pixel tiles.
    server_.serveSide(2048);
    const Picture large(
        MapComposer(*levels_, source().get()).compose(atTileCorner(10, 518, 352, 256, 1)));
    EXPECT_EQ(large.at(128, 100), land) << std::hex << large.at(128, 100);
}

TEST_F(TileMapTest, MarkersAndPathAreDrawnOverTheTiles) {
    const auto tiles = source();
    const MapComposer composer(*levels_, tiles.get());
    StaticMapRequest request = atTileCorner(12, 2074, 1409, 512, 1);
    request.markers.push_back({PinSize::Mid, 0xe02020ff, "S", {request.center}});
    request.paths.push_back({5, 0xe02020ff, std::nullopt, true, {request.center, {19.2, 0.0}}});
    const Picture picture(composer.compose(request));
    EXPECT_TRUE(near(picture.at(248, 234), 0xe02020)) << std::hex << picture.at(248, 234);
    bool pathBelow = false; // leaving the pin south-south-east
    // The path leaves the centre, (256, 256), and row 300 is 44 rows below it. One matching pixel
    // in these columns is enough, so the line's exact slope does not matter.
    for (int x = 256; x < 300; ++x) {
        pathBelow = pathBelow || near(picture.at(x, 300), 0xe02020);
    }
    EXPECT_TRUE(pathBelow);
    EXPECT_EQ(picture.at(100, 100), tileColour({12, 2073, 1408}, false));
}

TEST_F(TileMapTest, ASecondIdenticalMapCostsNoTileRequest) {
    const auto tiles = source();
    const MapComposer composer(*levels_, tiles.get());
    // At scale 2 this is 1024 pixels of zoom 15, where the centre is the corner of tile (16594,
    // 11274), with two tiles on each side of it.
    const StaticMapRequest request = atTileCorner(14, 8297, 5637, 512, 2);
    const std::string first = composer.compose(request);
    const int asked = server_.requests();
    EXPECT_EQ(asked, 16); // 1024 pixels from the corner of a tile: 4 x 4 tiles
    EXPECT_EQ(composer.compose(request), first);
    EXPECT_EQ(server_.requests(), asked);
    // A new source on the same cache file, as after a restart, still asks nothing.
    const auto again = source();
    EXPECT_EQ(MapComposer(*levels_, again.get()).compose(request), first);
    EXPECT_EQ(server_.requests(), asked);
}

TEST_F(TileMapTest, StaleTilesAreRevalidatedWithTheirETag) {
    server_.revalidateEachTime(true);
    const auto tiles = source();
    const MapComposer composer(*levels_, tiles.get());
    const StaticMapRequest request = atTileCorner(12, 2074, 1409, 512, 1);
    const std::string first = composer.compose(request);
    EXPECT_EQ(server_.notModified(), 0);
    // The second map asks for the same 4 tiles and gets 304 without a body, so its picture must
    // come from the cached bytes. That makes 8 requests, 4 of them not modified.
    EXPECT_EQ(composer.compose(request), first);
    EXPECT_EQ(server_.requests(), 8);
    EXPECT_EQ(server_.notModified(), 4);
}

TEST_F(TileMapTest, AFailedAnswerIsRetriedWithBackOff) {
    // The count is the column's, not each tile's: of its two tiles only the one asked first fails,
    // which makes 4 requests and one retry.
    server_.failColumn(2073, 1);
    const auto tiles = source();
    const Picture picture(
        MapComposer(*levels_, tiles.get()).compose(atTileCorner(12, 2074, 1409, 512, 1)));
    EXPECT_EQ(misplacedPixels(picture, 12, 256, 2073 * 256, 1408 * 256, false, 1), 0);
    EXPECT_EQ(server_.requests(), 5); // the first of column 2073 failed, its retry came
}

// Land where a tile is missing: the fixture's square is land around Paris.
int landPixels(const Picture& picture, int x0, int x1) {
    // The rows are fixed at 0 to 399, so the picture must be at least 400 high and x1 wide. On a
    // 512-pixel map this stays clear of the scale bar.
    int count = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = x0; x < x1; ++x) {
            // A tile of zoom 12 cannot pass for land: its red is 12 * 12 = 144, or 0x90, against
            // land's 0xf2.
            count += picture.at(x, y) == land ? 1 : 0;
        }
    }
    return count;
}

TEST_F(TileMapTest, ADeadSourceStillGetsAMapFromCachedTilesAndTheLandMap) {
    const auto tiles = source();
    const MapComposer composer(*levels_, tiles.get());
    composer.compose(atTileCorner(12, 2074, 1409, 512, 1)); // tiles 2073 to 2074 kept
    // Stopping closes the port, so later requests fail to connect, which gives the log line
    // checked below.
    server_.stop();
    // One column further east: two columns kept, one never fetched.
    const Picture picture(composer.compose(atTileCorner(12, 2075, 1409, 512, 1)));
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.at(100, 100), tileColour({12, 2074, 1408}, false));
    // The strip is 240 by 400, or 96000 pixels; asking for 40000 leaves room for whatever else the
    // land map draws there.
    EXPECT_GT(landPixels(picture, 260, 500), 200 * 200);
    const std::lock_guard lock(logMutex_);
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.front().find("127.0.0.1"), std::string::npos) << log_.front();
    EXPECT_NE(log_.front().find("failed (Couldn't connect"), std::string::npos) << log_.front();
}

TEST_F(TileMapTest, AStalledTileGivesWayToTheLandMap) {
    // Unlike a failing column, a stalled one has no count: a retry would stall as well.
    server_.stallColumn(2074, 1500ms); // beyond the 300 ms the source waits
    const auto tiles = source();
    const Picture picture(
        MapComposer(*levels_, tiles.get()).compose(atTileCorner(12, 2074, 1409, 512, 1)));
    ASSERT_TRUE(picture.ok());
    // Of 256 * 400 = 102400 pixels more than 95000 must be land. Had one of the column's two tiles
    // been drawn, at most 65536 would be left.
    EXPECT_GT(landPixels(picture, 256, 512), 250 * 380);
    EXPECT_EQ(picture.at(100, 100), tileColour({12, 2073, 1408}, false));
}

TEST_F(TileMapTest, AtMostTwoDownloadsRunAtOnceForASource) {
    // The delay makes downloads overlap; with instant answers the maximum could stay at 2 without
    // any limit in force.
    server_.delayEach(20ms);
    const auto tiles = source();
    const MapComposer composer(*levels_, tiles.get());
    std::vector<std::thread> maps;
    for (int zoom = 10; zoom <= 13; ++zoom) {
        maps.emplace_back([&, zoom] {
            StaticMapRequest request;
            request.center = {2.35, 48.85};
            request.zoom = zoom;
            request.width = request.height = 512;
            composer.compose(request);
        });
    }
    for (std::thread& map : maps) {
        map.join();
    }
    // A 512-pixel map touches at least 2 x 2 tiles, and the four zooms have no tile in common, so
    // no map can save another a request.
    EXPECT_GE(server_.requests(), 4 * 4);
    EXPECT_LE(server_.maxInFlight(), 2);
}

TEST_F(TileMapTest, TheCapDropsTheLeastRecentlyUsedTiles) {
    std::string error;
    const std::string path = (folder_ / "cap.sqlite").string();
    {
        const auto cache = TileCache::open(path, 3000, error);
        ASSERT_TRUE(cache) << error;
        for (const char* key : {"a", "b", "c"}) {
            cache->store(key, {std::string(1000, key[0]), "\"e\"", 0});
        }
        ASSERT_TRUE(cache->find("a")); // a is now used after b and c
        cache->store("d", {std::string(1000, 'd'), "", 0});
        // Four bodies of 1000 bytes exceed the cap of 3000, so the least recently used entry goes.
        // `find` has moved a behind c, which leaves b as the oldest. The total is exactly 3000
        // although a and c carry an ETag: only bodies count.
        EXPECT_EQ(cache->count(), 3);
        EXPECT_EQ(cache->bytes(), 3000);
        EXPECT_FALSE(cache->find("b"));
        // An entry larger than the whole cap is not kept, and it does not drive out the others: a
        // and d are still found after the reopening.
        cache->store("huge", {std::string(4000, 'h'), "", 0});
        EXPECT_FALSE(cache->find("huge"));
    }
    // Reopened with a smaller cap, as with a new --tiles-cache-mb: trimmed at once.
    const auto cache = TileCache::open(path, 2000, error);
    ASSERT_TRUE(cache) << error;
    EXPECT_EQ(cache->bytes(), 2000);
    EXPECT_FALSE(cache->find("c"));
    EXPECT_TRUE(cache->find("a") && cache->find("d"));
}

std::int64_t tilePngBytes() {
    return static_cast<std::int64_t>(test::tilePng({12, 2073, 1408}, false).size());
}

TEST_F(TileMapTest, ThroughASmallCacheMapsStillComeWhole) {
    // Room for two and a half tiles: the four one-colour tiles are close in size, so two fit and a
    // third does not. The map must still be whole, so drawing cannot depend on finding each
    // fetched tile in the cache again.
    const std::int64_t cap = tilePngBytes() * 5 / 2;
    const auto tiles = source(false, cap);
    const Picture picture(
        MapComposer(*levels_, tiles.get()).compose(atTileCorner(12, 2074, 1409, 512, 1)));
    EXPECT_EQ(misplacedPixels(picture, 12, 256, 2073 * 256, 1408 * 256, false, 1), 0);
    EXPECT_LE(cache_->bytes(), cap);
    EXPECT_EQ(cache_->count(), 2);
}

std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(TileMapTest, APackMadeByPackIsServedWithTheNetworkCut) {
    const std::string out = (folder_ / "paris.mbtiles").string();
    const std::string cacheFile = (folder_ / "pack-cache.sqlite").string();
    const std::string url = server_.urlTemplate();
    // The output file comes last, where the second run puts its own name. The pointers lead into
    // local strings, which must outlive both calls.
    const char* argv[] = {
        "pack", "--tiles", url.c_str(), "--around",      "48.858258,2.295202", "--radius-km",
        "0.3",  "--zooms", "15-16",     "--tiles-cache", cacheFile.c_str(),    out.c_str()};
    ASSERT_EQ(runPackCommand(static_cast<int>(std::size(argv)), const_cast<char**>(argv)), 0);
    const auto expected = tilesAround(48.858258, 2.295202, 0.3, 15, 16);
    EXPECT_EQ(server_.requests(), static_cast<int>(expected.size()));
    // A second pack of the same site, its tiles still fresh in the cache, asks for none.
    const std::string again = (folder_ / "again.mbtiles").string();
    argv[std::size(argv) - 1] = again.c_str();
    ASSERT_EQ(runPackCommand(static_cast<int>(std::size(argv)), const_cast<char**>(argv)), 0);
    EXPECT_EQ(server_.requests(), static_cast<int>(expected.size()));
    server_.stop();

    std::string error;
    const auto pack = MbtilesPack::open(out, error);
    ASSERT_TRUE(pack) << error;
    EXPECT_EQ(pack->minZoom(), 15);
    EXPECT_EQ(pack->maxZoom(), 16);
    StaticMapRequest request;
    request.center = {2.295202, 48.858258};
    request.zoom = 16;
    request.width = request.height = 256;
    const Picture picture(MapComposer(*levels_, pack.get()).compose(request));
    const double world = WebMercator::worldSize(16);
    // The centre's world pixel divided by 256 and cut to a whole number: longitude 2.295202 gives
    // column 33185 at zoom 16. The same point is the middle of the 256-pixel picture, (128, 128).
    const TileKey centre{16, static_cast<int>(WebMercator::x(2.295202, world) / 256),
                         static_cast<int>(WebMercator::y(48.858258, world) / 256)};
    EXPECT_EQ(picture.at(128, 128), tileColour(centre, false)) << std::hex << picture.at(128, 128);
}

TEST_F(TileMapTest, APackWaitsOutTheSourcesPauseAndAsksAgainForWhatFailed) {
    const auto expected = tilesAround(48.858258, 2.295202, 0.3, 16, 16);
    ASSERT_EQ(expected.size(), 4u); // 2 columns of 2
    // Both tiles of a column fail their first try and both retries: the source pauses.
    server_.failColumn(expected.front().x, 6);
    const std::string out = (folder_ / "paris.mbtiles").string();
    const std::string cacheFile = (folder_ / "pack-cache.sqlite").string();
    const std::string url = server_.urlTemplate();
    const char* argv[] = {
        "pack", "--tiles", url.c_str(), "--around",      "48.858258,2.295202", "--radius-km",
        "0.3",  "--zooms", "16-16",     "--tiles-cache", cacheFile.c_str(),    out.c_str()};
    ASSERT_EQ(runPackCommand(static_cast<int>(std::size(argv)), const_cast<char**>(argv)), 0);
    std::string error;
    const auto pack = MbtilesPack::open(out, error);
    ASSERT_TRUE(pack) << error;
    // An entry without a value is a tile the pack lacks, so the two that used up their tries must
    // have been asked for again after the pause.
    const auto tiles = pack->tiles(expected, false);
    EXPECT_TRUE(
        std::all_of(tiles.begin(), tiles.end(), [](const auto& t) { return t.has_value(); }));
}

TEST_F(TileMapTest, APackOfMoreThan5000TilesIsRefused) {
    const std::string out = (folder_ / "big.mbtiles").string();
    const std::string url = server_.urlTemplate();
    const char* argv[] = {"pack",        "--tiles", url.c_str(), "--around", "48.85,2.29",
                          "--radius-km", "20",      "--zooms",   "10-17",    out.c_str()};
    // The refusal comes before any request and before the output file is created, with status 2
    // where a finished pack gives 0. A tile of zoom 17 is about 200 m wide at this latitude, so an
    // area 40 km across takes tens of thousands at that zoom alone.
    EXPECT_EQ(runPackCommand(static_cast<int>(std::size(argv)), const_cast<char**>(argv)), 2);
    EXPECT_EQ(server_.requests(), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_GT(tilesAround(48.85, 2.29, 20, 10, 17).size(), maxPackTiles);
}

// Opening creates the file if there is none, and one call runs a whole series of statements. An
// ASSERT here leaves only this helper; the caller goes on to its own checks.
void execute(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(TileMapTest, AnUnusablePackIsRefusedWithTheFileAndTheReason) {
    const std::string schema = "CREATE TABLE metadata (name TEXT, value TEXT);"
                               "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER,"
                               " tile_row INTEGER, tile_data BLOB);";
    // Each row has its own defect, and the expected reason shows which check refused it: no
    // database at all, a missing table, a format that is not a picture, no tiles, or zoom 40,
    // which lies beyond the grid.
    const struct {
        const char* name;
        std::string sql; // empty: not an SQLite file
        const char* reason;
    } cases[] = {
        {"text", "", "not an SQLite file"},
        {"no-metadata", "CREATE TABLE tiles (x);", "no metadata table"},
        {"vector", schema + "INSERT INTO metadata VALUES ('format', 'pbf');", "only png and jpg"},
        {"no-tiles",
         "CREATE TABLE metadata (name TEXT, value TEXT);"
         "INSERT INTO metadata VALUES ('format', 'png');",
         "no tiles table"},
        {"empty", schema + "INSERT INTO metadata VALUES ('format', 'png');", "no tiles"},
        {"off-grid",
         schema + "INSERT INTO metadata VALUES ('format', 'png');"
                  "INSERT INTO tiles VALUES (40, 0, 0, x'00');",
         "out of the Web-Mercator grid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder_ / (std::string(c.name) + ".mbtiles");
        if (c.sql.empty()) {
            // The text must not be empty: SQLite takes a file of zero length for a new database.
            writeFile(path, "this is not a database, it is text of some length...");
        } else {
            execute(path, c.sql.c_str());
        }
        std::string error;
        EXPECT_FALSE(MbtilesPack::open(path.string(), error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(TileUrlTemplate, ExpandsItsPlaceholdersAndRefusesWhatIsNoTileAddress) {
    std::string reason;
    const auto url =
        TileUrlTemplate::parse("https://{s}.tiles.example.org/{z}/{x}/{y}{r}.png", reason);
    ASSERT_TRUE(url) << reason;
    // Columns one apart get hosts b and c, so these neighbours are asked of different subdomains.
    // {r} becomes @2x for a high-density tile and vanishes otherwise.
    EXPECT_EQ(url->url({18, 132744, 90184}, false),
              "https://b.tiles.example.org/18/132744/90184.png");
    EXPECT_EQ(url->url({18, 132745, 90184}, true),
              "https://c.tiles.example.org/18/132745/90184@2x.png");
    EXPECT_TRUE(url->hasHighDensity());
    // In turn: a scheme other than HTTP, no {y}, a space in the query, and neither scheme nor
    // host.
    for (const char* bad : {"ftp://example.org/{z}/{x}/{y}.png", "https://example.org/{z}/{x}.png",
                            "https://example.org/{z}/{x}/{y}.png?a=b c", "/{z}/{x}/{y}.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TileUrlTemplate::parse(bad, reason));
        EXPECT_FALSE(reason.empty());
    }
    const TilePreset* osm = findTilePreset("osm");
    ASSERT_NE(osm, nullptr);
    EXPECT_STREQ(osm->attribution, "© OpenStreetMap contributors");
    EXPECT_EQ(findTilePreset("OSM"), nullptr);
}

// The credit told apart from the maps: the source's and the land map's, the land map's alone
// when it already names the source.
TEST_F(TileMapTest, TheAttributionNamesTheSourceAndTheLandMapOnce) {
    // Hides the colour constant of the same name: in this test `land` is the credit text.
    const std::string land = MapPainter::landAttribution;
    struct Row {
        std::string source;
        std::string told;
    };
    // The OpenStreetMap credit is already part of the land map's, so it is not repeated. An empty
    // credit adds nothing, not even the separator.
    const Row rows[] = {
        {"Stand-in tiles", "Stand-in tiles; " + land},
        {"© OpenStreetMap contributors", land},
        {"", land},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // Has to be set before source() runs, which copies it into the options.
        attribution_ = row.source;
        const auto tiles = source();
        EXPECT_EQ(MapComposer(*levels_, tiles.get()).attribution(), row.told);
    }
    EXPECT_EQ(MapComposer(*levels_, nullptr).attribution(), land);
    EXPECT_EQ(server_.requests(), 0);
}

TEST_F(TileMapTest, WithoutASourceTheMapIsTheLandMap) {
    const StaticMapRequest request = atTileCorner(12, 2074, 1409, 512, 1);
    // Compared byte for byte: given a null source, the composer must add nothing of its own to
    // what the painter draws.
    EXPECT_EQ(MapComposer(*levels_, nullptr).compose(request),
              MapPainter::paintPng(request, *levels_));
    EXPECT_EQ(server_.requests(), 0);
}

} // namespace
} // namespace dovrel::mapd
