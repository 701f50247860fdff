#include "core/InstallationSteps.hpp"

namespace dovrel {

// Compares exactly, case included: "skyView" gives 1, "skyview" gives none.
std::optional<std::size_t> InstallationSteps::index(std::string_view step) {
    for (std::size_t i = 0; i < count(); ++i) {
        if (steps[i] == step) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace dovrel
