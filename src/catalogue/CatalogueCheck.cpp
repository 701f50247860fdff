/*
 * Follows each catalogue entry to a NORAD number through the selection, then to the latest
 * elements for that number, and judges the position measured from them. An entry that fails a step
 * keeps the verdict of that step, and its optional fields stay unset from there on. The two text
 * functions rely on this: they print only what a check got as far as finding.
 */
#include "catalogue/CatalogueCheck.hpp"

#include "catalogue/GeostationaryOrbit.hpp"
#include "geometry/NumberText.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace dovrel {

namespace {

using ElementIndex = std::map<int, const OrbitalElements*>;

// Days are compared only within the same year. Equal epochs are not later, so of two such sets the
// first one read stays in the index.
bool isLater(const OrbitalElements& a, const OrbitalElements& b) {
    return a.epochYear != b.epochYear ? a.epochYear > b.epochYear : a.epochDay > b.epochDay;
}

// The index points into the caller's vector, which must stay alive and unchanged while the index
// is used.
ElementIndex indexByNumber(const std::vector<OrbitalElements>& elements) {
    ElementIndex index;
    for (const OrbitalElements& e : elements) {
        // Looking up a new number creates a null slot; holding it by reference lets one assignment
        // both fill an empty slot and replace an older set.
        const OrbitalElements*& slot = index[e.noradNumber];
        if (slot == nullptr || isLater(e, *slot)) {
            slot = &e;
        }
    }
    return index;
}

Measurement measure(const OrbitalElements& elements) {
    return {elements.name, GeostationaryOrbit::meanLongitude(elements),
            GeostationaryOrbit::driftPerDay(elements), elements.inclination};
}

// The order of the tests picks the verdict when several limits are passed: a drift of -0.08 with
// an offset of 2.0 gives Drifting, not Off. A value equal to its tolerance still passes.
Verdict judge(const Measurement& measured, double offBy) {
    if (std::fabs(measured.driftPerDay) > CatalogueCheck::driftTolerance) {
        return Verdict::Drifting;
    }
    if (offBy > CatalogueCheck::slotTolerance) {
        return Verdict::Off;
    }
    if (measured.inclination > CatalogueCheck::inclinationTolerance) {
        return Verdict::Inclined;
    }
    return Verdict::Ok;
}

// "28.504E", "125.012W".
std::string longitudeText(double signedDegrees, int decimals) {
    return formatFixed(std::fabs(signedDegrees), decimals) + (signedDegrees < 0.0 ? "W" : "E");
}

// The Drifting and Inclined texts read the measurement without testing it, because check() gives
// those verdicts only after setting it.
std::string verdictText(const EntryCheck& check) {
    switch (check.verdict) {
    case Verdict::Unselected:
        return "no NORAD number in the selection";
    case Verdict::Absent:
        return "absent from the element set (retired or renamed)";
    case Verdict::Drifting:
        return "drifting " + formatFixed(check.measured->driftPerDay, 3) + "°/day";
    case Verdict::Off:
        return "off by " + formatFixed(check.offBy, 3) + "°";
    case Verdict::Inclined:
        return "inclined " + formatFixed(check.measured->inclination, 2) + "°";
    case Verdict::Ok:
        break;
    }
    return "ok";
}

} // namespace

std::vector<EntryCheck> CatalogueCheck::check(const std::vector<Satellite>& catalogue,
                                              const Selection& selection,
                                              const std::vector<OrbitalElements>& elements) {
    const ElementIndex index = indexByNumber(elements);
    std::vector<EntryCheck> checks;
    for (const Satellite& entry : catalogue) {
        // A new check starts as Unselected, so leaving early for want of a selected satellite
        // needs no assignment.
        EntryCheck& check = checks.emplace_back();
        check.entry = entry;
        const SelectedSatellite* selected = selection.find(entry);
        if (selected == nullptr) {
            continue;
        }
        check.noradNumber = selected->noradNumber;
        const auto found = index.find(selected->noradNumber);
        if (found == index.end()) {
            check.verdict = Verdict::Absent;
            continue;
        }
        check.measured = measure(*found->second);
        // The difference is wrapped so that slots on either side of 180° compare as neighbours:
        // measured at -179.9 against a slot at 179.9, the raw difference of -359.8 becomes 0.2,
        // which is within tolerance.
        check.offBy = std::fabs(GeostationaryOrbit::wrapLongitude(
            check.measured->meanLongitude - static_cast<double>(signedLongitude(entry))));
        check.verdict = judge(*check.measured, check.offBy);
    }
    return checks;
}

std::string CatalogueCheck::describe(const EntryCheck& check) {
    std::string line = check.entry.name + " " + longitudeText(signedLongitude(check.entry), 1);
    if (check.noradNumber) {
        line += ": " + std::to_string(*check.noradNumber);
    }
    if (check.measured) {
        const Measurement& m = *check.measured;
        line += " " + m.name + ", at " + longitudeText(m.meanLongitude, 3) + ", drift " +
                formatFixed(m.driftPerDay, 3) + "°/day, inclination " +
                formatFixed(m.inclination, 2) + "°";
    }
    return line + ": " + verdictText(check);
}

std::string CatalogueCheck::summary(const std::vector<EntryCheck>& checks) {
    const auto count = [&](Verdict verdict) {
        return std::to_string(std::count_if(checks.begin(), checks.end(), [&](const EntryCheck& c) {
            return c.verdict == verdict;
        }));
    };
    return std::to_string(checks.size()) + " entries: " + count(Verdict::Ok) + " ok, " +
           count(Verdict::Off) + " off, " + count(Verdict::Drifting) + " drifting, " +
           count(Verdict::Inclined) + " inclined, " + count(Verdict::Absent) + " absent, " +
           count(Verdict::Unselected) + " without a NORAD number";
}

} // namespace dovrel
