#pragma once

#include "CellTiler.hpp"
#include "GeoJsonReader.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace dovrel::test {

// The fixture's land (a square from 3.5 W to 6.5 E and 43.5 N to 50.5 N with a hole, and an
// island across 180 degrees) converted into `folder` as the only set; null with the reason.
inline std::unique_ptr<mapd::MapLevels> fixtureLand(const std::filesystem::path& folder,
                                                    std::string& error) {
    mapd::MapDataWriter::write(mapd::CellTiler::tile(mapd::readGeoJson(
                                   std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json")),
                               (folder / "world-110m.dmap").string());
    return mapd::MapLevels::open(folder.string(), error);
}

} // namespace dovrel::test
