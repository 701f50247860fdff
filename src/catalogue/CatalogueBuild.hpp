#pragma once

#include "catalogue/CatalogueCheck.hpp"

#include <string>
#include <vector>

namespace dovrel {

// A catalogue text made from a selection, or the entries that kept it from being made.
struct BuiltCatalogue {
    std::string text;                // empty when anything was refused
    std::vector<EntryCheck> refused; // the selected satellites whose check is not ok
};

// Writes the catalogue of a selection: one entry a line, "name;longitude;side|", west to east
// (selection order within a slot), the longitude in its general text form. Every selected
// satellite must pass the catalogue check; when one does not, no text is written at all, so a
// refused entry can never reach the packaged file.
class CatalogueBuild {
public:
    CatalogueBuild() = delete;

    static BuiltCatalogue build(const Selection& selection,
                                const std::vector<OrbitalElements>& elements);
};

} // namespace dovrel
