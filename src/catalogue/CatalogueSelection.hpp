#pragma once

#include "catalogue/LineProblem.hpp"
#include "core/Satellite.hpp"

#include <string_view>
#include <vector>

namespace dovrel {

// One satellite the catalogue is made of: its catalogue number and its entry (display name,
// nominal slot).
struct SelectedSatellite {
    int noradNumber = 0;
    Satellite entry;
    int line = 0; // in the selection file, from 1
};

// What a selection file gave: the satellites in file order and the faults of skipped lines.
struct Selection {
    std::vector<SelectedSatellite> satellites;
    std::vector<LineProblem> problems;

    // The selected satellite of a catalogue entry (same name, longitude and side), or null.
    const SelectedSatellite* find(const Satellite& entry) const;
};

// The selection file kept beside the catalogue: one line a satellite,
//   NORAD number; display name; nominal slot
// such as "39285; Astra 2E; 28.5E". Fields are trimmed; the slot is an unsigned number of
// degrees up to 180 followed by "E" or "W". Blank lines and lines starting with "#" are
// skipped. A line is refused, with its problem, when it does not have three fields, when a
// field does not read, when a name holds "|" (the catalogue's separator), or when its number
// or its entry is already on an earlier line.
class CatalogueSelection {
public:
    CatalogueSelection() = delete;

    static Selection read(std::string_view text);
};

} // namespace dovrel
