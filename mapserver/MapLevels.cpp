/*
 * Keeps one slot for each known data set and picks the one to draw a zoom from. levels fixes the
 * order, open fills the slots in that order, and forZoom uses the same index into both lists.
 */
#include "MapLevels.hpp"

#include <filesystem>

namespace dovrel::mapd {

const std::vector<MapLevels::Level>& MapLevels::levels() {
    static const std::vector<Level> all{
        {"world-110m.dmap", 0},
        {"world-50m.dmap", 3},
        {"world-10m.dmap", 6},
        {"land-10m.dmap", 8},
    };
    return all;
}

std::unique_ptr<MapLevels> MapLevels::open(const std::string& folder, std::string& error) {
    auto result = std::unique_ptr<MapLevels>(new MapLevels);
    bool any = false;
    for (const Level& level : levels()) {
        const std::string path = (std::filesystem::path(folder) / level.file).string();
        std::unique_ptr<MapData> data;
        if (std::filesystem::exists(path)) {
            data = MapData::open(path, error);
            if (!data) {
                return nullptr;
            }
            any = true;
        }
        // An absent file leaves a null slot, so that data_ keeps the order of levels.
        result->data_.push_back(std::move(data));
    }
    if (!any) {
        error = "no map data in " + folder;
        return nullptr;
    }
    return result;
}

const MapData& MapLevels::forZoom(int zoom) const {
    std::size_t wanted = 0;
    for (std::size_t i = 0; i < levels().size(); ++i) {
        if (zoom >= levels()[i].fromZoom) {
            wanted = i;
        }
    }
    // Zoom 4 wants index 1; if that slot is null, 2 and 3 are tried, then 0.
    for (std::size_t i = wanted; i < data_.size(); ++i) {
        if (data_[i]) {
            return *data_[i];
        }
    }
    for (std::size_t i = wanted; i-- > 0;) {
        if (data_[i]) {
            return *data_[i];
        }
    }
    return *data_.front(); // unreachable: open() needs one set
}

} // namespace dovrel::mapd
