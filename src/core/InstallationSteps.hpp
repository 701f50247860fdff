#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace dovrel {

// The guided installation's steps, in order: the one table every progress bar counts from
// (StepProgress). A new step is one more name here, and its screen's bar names it.
class InstallationSteps {
public:
    InstallationSteps() = delete;

    static constexpr std::string_view steps[] = {
        "siteCheck", "skyView",     "plumbLine",    "polarisation",
        "elevation", "orientation", "compassGuide", "summary",
    };

    static constexpr std::size_t count() { return std::size(steps); }
    // The step's place from 0; none for a name not in the table.
    static std::optional<std::size_t> index(std::string_view step);
};

} // namespace dovrel
