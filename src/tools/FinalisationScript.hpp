#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Label;

// The summary panel: azimuth, elevation and skew of the chosen satellite together, and beside
// the azimuth the one a hand compass reads (m_MagneticText, hidden without a satellite or
// outside the magnetic model's period). Computed each time the panel becomes active.
class FinalisationScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void becameActive() override;
    void everyFrame() override;

    // During the installation back to the orientation screen; otherwise the menu of this
    // screen, in place.
    void BackBtnPressed();
    // The main screen.
    void HomeBtnPressed();

    Label* m_AzimutText = nullptr;
    Label* m_ElevationText = nullptr;
    Label* m_PolarisationText = nullptr;
    SceneObject* m_MainCanvas = nullptr;
    SceneObject* m_TitleBarProgression = nullptr;
    Label* m_MagneticText = nullptr;
    // When the sun stands at the azimuth today, local time (SunAzimuthTimeText); hidden
    // without a satellite or when it does not.
    Label* m_SunTimeText = nullptr;
};

} // namespace dovrel
