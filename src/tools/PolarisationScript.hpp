#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Image;
class Label;

// The polarisation step: the skew by which the dish's head must be turned, with a picture of
// the turning direction. Computed each time the panel becomes active.
class PolarisationScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void becameActive() override;
    void everyFrame() override;

    // Next: the elevation step. Back: the plumb line.
    void NextBtnPressed();
    void BackBtnPressed();

    Label* m_Text = nullptr;
    SceneObject* m_TitleBarProgression = nullptr;
    // The turning-direction picture; the layout gives it the one for a zero or positive skew.
    Image* m_RotationSens = nullptr;
    // Holds the picture for a negative skew (an inactive object of the layout).
    Image* m_RotationSensPicture = nullptr;
};

} // namespace dovrel
