#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Label;

// The elevation step: the height of the satellite above the horizon that the dish is tilted to.
// Computed each time the panel becomes active.
class ElevationScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void becameActive() override;
    void everyFrame() override;

    // Next: the orientation screen. Back: the polarisation step.
    void NextBtnPressed();
    void BackBtnPressed();

    Label* m_Text = nullptr;
    SceneObject* m_TitleBarProgression = nullptr;
};

} // namespace dovrel
