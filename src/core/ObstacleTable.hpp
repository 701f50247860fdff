#pragma once

#include "core/LengthUnit.hpp"
#include "core/ParametreScript.hpp"

#include <array>
#include <optional>
#include <string>

namespace dovrel {

// The table of obstacles that the line of sight to the chosen satellite clears, as the site
// check and the information panel show it: four distances from the dish and, at each, how high
// above the dish the line has risen (ObstacleClearance), with one decimal, or "> 1000" beyond
// a thousand. In metres at 5, 10, 20 and 50 m; in feet, for the English texts when the length
// unit setting asks for it, at 15, 30, 60 and 150 ft (round distances near the metric ones, as
// a tape in feet reads them). The units and captions come from the installer's texts.
class ObstacleTable {
public:
    // The length unit setting (DOVREL_LENGTH_UNIT), process-wide; metres at start.
    static LengthUnit lengthUnit;
    static void restoreStartValues();

    struct Column {
        std::string distance; // "5 m"
        std::string height;   // "3.1 m"
    };
    using Columns = std::array<Column, 4>;

    // The columns for an elevation (degrees) in the language of ParametreScript; none when the
    // satellite is not above the horizon.
    static std::optional<Columns> columns(const ParametreScript::StringServices& services,
                                          float elevation);
};

} // namespace dovrel
