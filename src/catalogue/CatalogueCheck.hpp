#pragma once

#include "catalogue/CatalogueSelection.hpp"
#include "catalogue/OrbitalElements.hpp"
#include "core/Satellite.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

// How a catalogue entry compares with its satellite's orbital elements, in the order the
// faults are looked for.
enum class Verdict {
    Unselected, // no NORAD number for the entry in the selection
    Absent,     // its satellite is not in the element set: retired or renamed
    Drifting,   // the satellite is not kept on station
    Off,        // kept on station, away from the entry's slot
    Inclined,   // at its slot, but too inclined for a fixed dish to keep it in sight
    Ok,
};

// Where the element set puts a satellite.
struct Measurement {
    std::string name;     // as the element set writes it
    double meanLongitude; // degrees, east positive, [-180, 180)
    double driftPerDay;   // degrees a day, eastward positive
    double inclination;   // degrees
};

struct EntryCheck {
    Satellite entry;
    std::optional<int> noradNumber;      // absent when the selection has none for the entry
    std::optional<Measurement> measured; // absent when the element set lacks the satellite
    Verdict verdict = Verdict::Unselected;
    double offBy = 0.0; // degrees between the mean longitude and the slot, when measured
};

// Checks catalogue entries against an element set, through the NORAD numbers of a selection.
//
// An entry is ok when its satellite drifts at most 0.05° a day, stands within 0.3° of the
// entry's slot and is inclined at most 1.5°. When a number appears twice in the element set,
// the set with the later epoch counts.
class CatalogueCheck {
public:
    CatalogueCheck() = delete;

    static constexpr double driftTolerance = 0.05;      // degrees a day
    static constexpr double slotTolerance = 0.3;        // degrees
    static constexpr double inclinationTolerance = 1.5; // degrees

    // One check for each catalogue entry, in catalogue order.
    static std::vector<EntryCheck> check(const std::vector<Satellite>& catalogue,
                                         const Selection& selection,
                                         const std::vector<OrbitalElements>& elements);

    // One line: the entry, the satellite it matched, where it stands and the verdict.
    static std::string describe(const EntryCheck& check);
    // The counts of each verdict.
    static std::string summary(const std::vector<EntryCheck>& checks);
};

} // namespace dovrel
