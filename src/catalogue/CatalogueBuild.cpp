/*
 * Turns a selection into catalogue text: the entries are copied out, sorted by signed longitude,
 * checked against the orbital elements, and written only when none was refused.
 */
#include "catalogue/CatalogueBuild.hpp"

#include "catalogue/SatelliteCatalogue.hpp"

#include <algorithm>

namespace dovrel {

BuiltCatalogue CatalogueBuild::build(const Selection& selection,
                                     const std::vector<OrbitalElements>& elements) {
    std::vector<Satellite> entries;
    for (const SelectedSatellite& s : selection.satellites) {
        entries.push_back(s.entry);
    }
    // The stable sort keeps selection order within a slot. Checking comes after it, so the refused
    // entries are listed in the same order as the text would be.
    std::stable_sort(entries.begin(), entries.end(), [](const Satellite& a, const Satellite& b) {
        return signedLongitude(a) < signedLongitude(b);
    });

    BuiltCatalogue built;
    for (EntryCheck& check : CatalogueCheck::check(entries, selection, elements)) {
        if (check.verdict != Verdict::Ok) {
            built.refused.push_back(std::move(check));
        }
    }
    if (built.refused.empty()) {
        for (const Satellite& entry : entries) {
            built.text += SatelliteCatalogue::writeFavourites({entry}) + "\n";
        }
    }
    return built;
}

} // namespace dovrel
