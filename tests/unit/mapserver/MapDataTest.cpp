/*
 * Builds a tiled map set from the land fixture in a temporary folder, reads it back, and then
 * spoils it in several ways. The set-up passes the GeoJSON through the tiler and the writer, so a
 * test begins with one complete data file at a known path. Tests open that file directly through
 * MapData, or by its folder through MapLevels. A refusal is checked twice: the result is empty,
 * and the error string holds the expected reason.
 */
#include "MapData.hpp"

#include "CellTiler.hpp"
#include "GeoJsonReader.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "TempDir.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace dovrel::mapd {
namespace {

const std::string fixture = std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json";

class MapDataTest : public testing::Test {
protected:
    // A test below also calls this by hand to put a fresh file at the same path, so it has to work
    // when the file is missing or spoilt.
    void SetUp() override {
        path_ = (folder_ / "world-110m.dmap").string();
        MapDataWriter::write(CellTiler::tile(readGeoJson(fixture)), path_);
    }

    test::TempDir folder_;
    std::string path_;
};

TEST_F(MapDataTest, ReadsBackWhatWasWritten) {
    std::string error;
    const auto data = MapData::open(path_, error);
    ASSERT_TRUE(data) << error;
    const int paris = cellIndex(cellColumn(2.3), cellRow(48.9));
    ASSERT_EQ(data->fills(paris).size(), 1u);
    const auto rings = data->rings(data->fills(paris).front());
    ASSERT_EQ(rings.size(), 1u);
    // The whole cell is land: its corners at the cell's extremes.
    for (const CellPoint& p : data->points(rings.front())) {
        EXPECT_TRUE(p.x == 0 || p.x == 65535);
        EXPECT_TRUE(p.y == 0 || p.y == 65535);
    }
    EXPECT_TRUE(data->fills(cellIndex(cellColumn(-40.0), cellRow(30.0))).empty()); // ocean
    // A finished write leaves no temporary file beside the real one.
    EXPECT_FALSE(std::filesystem::exists(path_ + ".partial"));
}

struct DamageRow {
    const char* what;
    std::function<void(const std::string& path)> damage;
    const char* reason;
};

// Applies a change to the whole file in memory and writes it back. The inner block closes the
// input before the same path is opened again with truncation, and binary mode keeps the bytes as
// they are.
void rewrite(const std::string& path, const std::function<void(std::string&)>& change) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    change(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(MapDataTest, RefusesMissingPartialAndDamagedFiles) {
    const DamageRow rows[] = {
        {"missing", [](const std::string& p) { std::filesystem::remove(p); }, "No such file"},
        {"empty", [](const std::string& p) { rewrite(p, [](std::string& b) { b.clear(); }); },
         "too short"},
        {"truncated",
         [](const std::string& p) { rewrite(p, [](std::string& b) { b.resize(b.size() / 2); }); },
         "partial"},
        {"padded", [](const std::string& p) { rewrite(p, [](std::string& b) { b += "x"; }); },
         "partial"},
        {"one byte changed",
         [](const std::string& p) { rewrite(p, [](std::string& b) { b[b.size() / 2] ^= 1; }); },
         "damaged"},
        {"another format",
         [](const std::string& p) { rewrite(p, [](std::string& b) { b[0] = 'X'; }); },
         "not a map data file"},
    };
    for (const DamageRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The row before has removed or changed the file, so it is written anew; otherwise the
        // damages would add up and hide each other's reasons.
        SetUp();
        row.damage(path_);
        std::string error;
        EXPECT_FALSE(MapData::open(path_, error));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        // The message must also name the file concerned.
        EXPECT_NE(error.find(path_), std::string::npos) << error;
    }
}

TEST_F(MapDataTest, LevelsNeedOneDataSetAndRefuseADamagedOne) {
    std::string error;
    test::TempDir empty;
    EXPECT_FALSE(MapLevels::open(empty.path().string(), error));
    EXPECT_NE(error.find("no map data in"), std::string::npos) << error;

    const auto levels = MapLevels::open(folder_.path().string(), error);
    ASSERT_TRUE(levels) << error;
    // The one set present serves every zoom.
    EXPECT_EQ(&levels->forZoom(0), &levels->forZoom(21));

    rewrite(path_, [](std::string& b) { b.resize(100); });
    EXPECT_FALSE(MapLevels::open(folder_.path().string(), error));
    EXPECT_NE(error.find("partial"), std::string::npos) << error;
}

} // namespace
} // namespace dovrel::mapd
