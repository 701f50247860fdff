#pragma once

#include "runtime/Controller.hpp"

#include <array>

namespace dovrel {

class Label;

// The site check screen: how to check the site for obstacles with the sky view, with an
// animation that play/pause controls. It switches the motion sensors and the location service
// on ahead of the sky view, and warns at once when the device has no gyroscope.
class RAAnimationScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;
    void everyFrame() override;

    void CommencerPressed();
    void NextBtnPressed();
    void BackBtnPressed();
    void CloseAlerte();
    // For every animation of the screen: pauses or resumes one that has not reached its end,
    // plays again one that has.
    void PlayPause();

    // Layout objects.
    Label* TitleTextEmplacement = nullptr;
    Label* m_SubTitle = nullptr;
    std::array<Label*, 7> m_Text{}; // m_Text1 ... m_Text7
    Label* m_CommencerText = nullptr;
    SceneObject* m_CanvasAlert = nullptr;
    Label* m_AlertCanvasText = nullptr;
    // Optional: the caption of the title bar's arrow, which skips the sky view.
    Label* m_SkipText = nullptr;
};

} // namespace dovrel
