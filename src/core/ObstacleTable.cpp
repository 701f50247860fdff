#include "core/ObstacleTable.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ProcessState.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/ObstacleClearance.hpp"

#include <cmath>

namespace dovrel {

LengthUnit ObstacleTable::lengthUnit;

void ObstacleTable::restoreStartValues() {
    lengthUnit = LengthUnit::Metres;
}

namespace {

const ProcessState::Registration registration(&ObstacleTable::restoreStartValues);

constexpr std::array<int, 4> metreDistances{5, 10, 20, 50};
constexpr std::array<int, 4> footDistances{15, 30, 60, 150};
// Beyond this the line of sight is nearly vertical: no obstacle of a site is that high.
constexpr int highest = 1000;

// The unit the table is in: feet only for the English texts, when the setting asks.
LengthUnit shownUnit() {
    return ParametreScript::language == "En" ? ObstacleTable::lengthUnit : LengthUnit::Metres;
}

} // namespace

std::optional<ObstacleTable::Columns>
ObstacleTable::columns(const ParametreScript::StringServices& services, float elevation) {
    const bool feet = shownUnit() == LengthUnit::Feet;
    const std::string pattern = InstallerTexts::text(services, feet ? "Feet" : "Metres");
    const auto length = [&pattern](const std::string& number) {
        return InstallerTexts::fill(pattern, {{"length", number}});
    };
    const std::array<int, 4>& distances = feet ? footDistances : metreDistances;
    Columns out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::optional<double> height =
            ObstacleClearance::height(static_cast<double>(elevation), distances[i]);
        if (!height) {
            return std::nullopt;
        }
        out[i].distance = length(std::to_string(distances[i]));
        out[i].height =
            length(*height > highest ? "> " + std::to_string(highest) : formatFixed(*height, 1));
    }
    return out;
}

} // namespace dovrel
