#pragma once

#include "runtime/Controller.hpp"

#include <array>

namespace dovrel {

class Label;

// The obstacle table of the site check and of the information panel (ObstacleTable): each time
// it is shown, the highest obstacle the line of sight to the chosen satellite clears at four
// distances from the dish, for the site as it then stands. Without a chosen satellite or a site
// nothing is shown; with the satellite below the horizon, only a line that says so.
class ObstacleTableScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;

    SceneObject* m_Table = nullptr; // the title and the cells
    Label* m_Title = nullptr;
    Label* m_DistanceCaption = nullptr;
    Label* m_HeightCaption = nullptr;
    std::array<Label*, 4> m_Distance{}; // m_Distance1 ... m_Distance4
    std::array<Label*, 4> m_Height{};   // m_Height1 ... m_Height4
    Label* m_BelowHorizon = nullptr;    // shown in place of the table
};

} // namespace dovrel
