#pragma once

#include "CellGrid.hpp"
#include "Geography.hpp"

#include <functional>
#include <vector>

namespace dovrel::mapd {

// Land cut along the cell grid, so that a view reads only the cells it touches: each polygon is
// clipped into the cells it covers (for filling), and each ring, as an outline, is cut into the
// pieces that lie in one cell (for the coast and border lines).
struct TiledMap {
    std::vector<std::vector<Polygon>> fills = std::vector<std::vector<Polygon>>(cellCount);
    std::vector<std::vector<Ring>> lines = std::vector<std::vector<Ring>>(cellCount);
    std::vector<PlaceName> names;
};

class CellTiler {
public:
    // `progress` is told the share done, from 0 to 1, after each polygon.
    static TiledMap tile(const Geography& geography,
                         const std::function<void(double)>& progress = {});
};

} // namespace dovrel::mapd
