#pragma once

#include "CellTiler.hpp"

#include <string>

namespace dovrel::mapd {

class MapDataWriter {
public:
    // Writes the file beside its place and renames it there, so a reader never sees a partial
    // file under the final name. Throws std::runtime_error naming the file on failure.
    static void write(const TiledMap& map, const std::string& path);
};

} // namespace dovrel::mapd
