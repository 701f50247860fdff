#pragma once

#include <algorithm>
#include <cmath>

namespace dovrel::mapd {

// The data is cut into cells of one degree: column 0 starts at 180 W, row 0 at 90 S.
constexpr int cellColumns = 360;
constexpr int cellRows = 180;
constexpr int cellCount = cellColumns * cellRows;

inline int cellColumn(double lon) {
    return std::clamp(static_cast<int>(std::floor(lon + 180.0)), 0, cellColumns - 1);
}
inline int cellRow(double lat) {
    return std::clamp(static_cast<int>(std::floor(lat + 90.0)), 0, cellRows - 1);
}
inline int cellIndex(int column, int row) {
    return row * cellColumns + column;
}
inline double cellWest(int column) {
    return -180.0 + column;
}
inline double cellSouth(int row) {
    return -90.0 + row;
}

} // namespace dovrel::mapd
