#pragma once

#include "MapData.hpp"

#include <memory>
#include <string>
#include <vector>

namespace dovrel::mapd {

// The converted data sets of a data folder, from the coarsest to the finest; each zoom is drawn
// from the set made for it, or the nearest finer one present, else the nearest coarser one.
class MapLevels {
public:
    struct Level {
        const char* file;
        int fromZoom; // the first zoom this set is made for
    };
    static const std::vector<Level>& levels();

    // Null with the reason when the folder holds none of the sets; a damaged set is refused.
    static std::unique_ptr<MapLevels> open(const std::string& folder, std::string& error);

    const MapData& forZoom(int zoom) const;

private:
    std::vector<std::unique_ptr<MapData>> data_; // by level, null where absent
};

} // namespace dovrel::mapd
