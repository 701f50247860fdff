/*
 * Reads a small GeoJSON fixture and cuts its polygons into one-degree cells, checking that no area
 * is lost and that pieces stay inside their cells. Areas are in square degrees, and the tiled map
 * keeps fills and lines per cell, found through cellIndex(column, row). The tests rely on the
 * order of the fixture's two polygons: the square with a hole first, the land across 180 degrees
 * second.
 */
#include "CellTiler.hpp"

#include "GeoJsonReader.hpp"
#include "PolygonArea.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace dovrel::mapd {
namespace {

const std::string fixture = std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json";

TEST(GeoJsonReader, ReadsPolygonsAndMultiPolygonsAndSkipsOtherGeometries) {
    const Geography g = readGeoJson(fixture);
    ASSERT_EQ(g.polygons.size(), 2u);
    EXPECT_EQ(g.polygons[0].rings.size(), 2u); // outer ring and hole
    EXPECT_EQ(g.polygons[1].rings.size(), 1u);
}

TEST(GeoJsonReader, NamesTheFileOnError) {
    EXPECT_THROW(
        {
            try {
                readGeoJson("/nonexistent/land.geo.json");
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("/nonexistent/land.geo.json"),
                          std::string::npos);
                // Rethrown because EXPECT_THROW checks only the type: the message is checked here,
                // and swallowing the exception would fail the outer check.
                throw;
            }
        },
        std::runtime_error);
}

// Area filled even-odd: outer pieces less holes, each piece measured in its own cell.
double filledArea(const std::vector<Polygon>& pieces) {
    double area = 0.0;
    for (const Polygon& piece : pieces) {
        for (std::size_t r = 0; r < piece.rings.size(); ++r) {
            // The sign comes from the ring's place in the piece: a full cell with a hole of 0.5 x
            // 0.5 counts 1 - 0.25 = 0.75.
            area += (r == 0 ? 1.0 : -1.0) * ringArea(piece.rings[r]);
        }
    }
    return area;
}

TEST(CellTiler, CutsPolygonsIntoCellsWithoutLosingArea) {
    Geography g = readGeoJson(fixture);
    g.polygons.resize(1); // the square with a hole: 10 x 7 degrees less 1
    const TiledMap map = CellTiler::tile(g);
    double area = 0.0;
    int cells = 0;
    for (int row = 0; row < cellRows; ++row) {
        for (int column = 0; column < cellColumns; ++column) {
            const auto& pieces = map.fills[static_cast<std::size_t>(cellIndex(column, row))];
            if (pieces.empty()) {
                continue;
            }
            ++cells;
            area += filledArea(pieces);
            for (const Polygon& piece : pieces) {
                for (const Ring& ring : piece.rings) {
                    for (const LonLat& p : ring) {
                        // No tolerance: cut points must land exactly on the cell border.
                        ASSERT_GE(p.lon, cellWest(column));
                        ASSERT_LE(p.lon, cellWest(column) + 1.0);
                        ASSERT_GE(p.lat, cellSouth(row));
                        ASSERT_LE(p.lat, cellSouth(row) + 1.0);
                    }
                }
            }
        }
    }
    EXPECT_NEAR(area, 69.0, 1e-9);
    // A side of 10 degrees touches 11 columns when its ends lie between whole degrees, as from 0.5
    // to 10.5, and likewise 7 degrees touch 8 rows. The hole empties none of these cells.
    EXPECT_EQ(cells, 11 * 8);
}

TEST(CellTiler, LandAcross180DegreesStaysOnBothEdgesOfTheWorld) {
    // Fault: a ring from 178 E to 178 W was joined round the world, filling a band of cells.
    Geography g = readGeoJson(fixture);
    g.polygons.erase(g.polygons.begin());
    const TiledMap map = CellTiler::tile(g);
    double area = 0.0;
    for (int column = 0; column < cellColumns; ++column) {
        for (int row = 0; row < cellRows; ++row) {
            const auto& pieces = map.fills[static_cast<std::size_t>(cellIndex(column, row))];
            const auto& lines = map.lines[static_cast<std::size_t>(cellIndex(column, row))];
            // Two one-degree columns on each side of the 180 meridian hold the land from 178 E to
            // 178 W.
            const bool nearEdge = column <= 1 || column >= cellColumns - 2;
            if (!nearEdge) {
                ASSERT_TRUE(pieces.empty()) << "column " << column;
                ASSERT_TRUE(lines.empty()) << "column " << column;
            }
            area += filledArea(pieces);
        }
    }
    // 4 degrees of longitude by 2 of latitude. Joined the long way round, the ring would span 356
    // degrees instead.
    EXPECT_NEAR(area, 4.0 * 2.0, 1e-9);
}

} // namespace
} // namespace dovrel::mapd
