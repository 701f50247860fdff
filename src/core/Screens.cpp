/*
 * Looks up screens by build index or by exact name. The compile-time check that each entry sits at
 * its own index lets withIndex() read the array directly; an index such as -1 or 7 gives null.
 */
#include "core/Screens.hpp"

#include <algorithm>

namespace dovrel {

static_assert(
    [] {
        for (std::size_t i = 0; i < Screens::all.size(); ++i) {
            if (Screens::all[i].index != static_cast<int>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "the table is in build index order");

const ScreenEntry* Screens::withIndex(int index) {
    if (index < 0 || index >= static_cast<int>(all.size())) {
        return nullptr;
    }
    return &all[static_cast<std::size_t>(index)];
}

const ScreenEntry* Screens::withName(std::string_view name) {
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const ScreenEntry& s) { return s.name == name; });
    return found != all.end() ? &*found : nullptr;
}

} // namespace dovrel
