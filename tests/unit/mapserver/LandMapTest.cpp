#include "CellTiler.hpp"
#include "GeoJsonReader.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "MapPainter.hpp"
#include "MapPalette.hpp"
#include "PngPicture.hpp"
#include "TempDir.hpp"
#include "TileCutHoles.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace dovrel::mapd {
namespace {

struct Shares {
    double land = 0.0;
    double sea = 0.0;
};

// The shares of exactly land- and sea-coloured pixels in the middle `side` x `side` pixels of a
// 256 x 256 map at `centre`. Inland and at sea the middle 64 around the site is looked at: wider,
// a zoom 5 map of Paris shows the Channel, one of Kinshasa at zoom 10 the river. A graticule line,
// a border or a name may cross it.
Shares sharesAt(const MapLevels& levels, LonLat centre, int zoom, int side = 64) {
    StaticMapRequest request;
    request.center = centre;
    request.zoom = zoom;
    request.width = request.height = 256;
    const Picture picture(MapPainter::paintPng(request, levels));
    const MapPalette& palette = MapPalette::of(MapStyle::Roadmap);
    int land = 0;
    int sea = 0;
    const int first = (256 - side) / 2;
    for (int y = first; y < first + side; ++y) {
        for (int x = first; x < first + side; ++x) {
            const std::uint32_t pixel = picture.at(x, y);
            land += pixel == palette.land >> 8 ? 1 : 0;
            sea += pixel == palette.sea >> 8 ? 1 : 0;
        }
    }
    const double all = side * side;
    return {land / all, sea / all};
}

enum class Kind { Inland, Sea, Coast };

struct Place {
    const char* name;
    LonLat position;
    Kind kind;
};

// The data the set-up converted (scripts/map-data.sh; the tests' set-up converts the Natural
// Earth sets only, a full set-up the fine land set too), each zoom from its own set.
TEST(LandMap, InlandIsLandAndOpenSeaIsSeaAtEveryZoomFrom5To18) {
    std::string error;
    const auto levels = MapLevels::open(DOVREL_MAP_DATA_DIR, error);
    if (!levels) {
        GTEST_SKIP() << "no converted map data (scripts/map-data.sh): " << error;
    }
    const Place places[] = {
        {"Paris", {2.295202, 48.858258}, Kind::Inland},
        {"Madrid", {-3.7038, 40.4168}, Kind::Inland},
        {"Denver", {-104.9903, 39.7392}, Kind::Inland},
        {"Ulaanbaatar", {106.9057, 47.8864}, Kind::Inland},
        {"Kinshasa", {15.31, -4.52}, Kind::Inland},
        {"Brasilia", {-47.8825, -15.7942}, Kind::Inland},
        {"the Atlantic", {-35.0, 30.0}, Kind::Sea},
        {"the Pacific", {-140.0, 10.0}, Kind::Sea},
        {"the Indian Ocean", {80.0, -20.0}, Kind::Sea},
        {"Brest", {-4.52, 48.36}, Kind::Coast},
        {"Sydney", {151.26, -33.85}, Kind::Coast},
    };
    for (const Place& place : places) {
        for (int zoom = 5; zoom <= 18; ++zoom) {
            // A coast leaves the view of a few hundred metres by zoom 14.
            if (place.kind == Kind::Coast && zoom > 13) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << place.name << " at zoom " << zoom);
            const Shares shares =
                sharesAt(*levels, place.position, zoom, place.kind == Kind::Coast ? 256 : 64);
            switch (place.kind) {
            case Kind::Inland:
                EXPECT_GE(shares.land, 0.8) << "sea " << shares.sea;
                EXPECT_LE(shares.sea, 0.01);
                break;
            case Kind::Sea:
                EXPECT_GE(shares.sea, 0.8) << "land " << shares.land;
                EXPECT_LE(shares.land, 0.01);
                break;
            case Kind::Coast:
                EXPECT_GE(shares.land, 0.1);
                EXPECT_GE(shares.sea, 0.1);
                break;
            }
        }
    }
}

// The fault: the fine land set's holes, cut along its tiles, were drawn as water triangles over
// the land. The fixture's square holds one hole; converted as the fine set is, it is land.
TEST(LandMap, TheFineSetIsConvertedWithoutItsTileCutHoles) {
    Geography geography = readGeoJson(std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json");
    const test::TempDir folder;
    MapDataWriter::write(CellTiler::tile(geography), (folder / "world-10m.dmap").string());
    dropTileCutHoles(geography);
    MapDataWriter::write(CellTiler::tile(geography), (folder / "land-10m.dmap").string());
    std::string error;
    const auto levels = MapLevels::open(folder.path().string(), error);
    ASSERT_TRUE(levels) << error;
    const LonLat inHole{1.5, 45.5};
    EXPECT_GE(sharesAt(*levels, inHole, 7).sea, 0.5); // the coarser set keeps its lake
    for (const int zoom : {8, 10, 13}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        EXPECT_LE(sharesAt(*levels, inHole, zoom).sea, 0.01);
    }
}

} // namespace
} // namespace dovrel::mapd
