#pragma once

#include "runtime/Color.hpp"
#include "runtime/Controller.hpp"
#include "tools/PlumbSides.hpp"

#include <string>

namespace dovrel {

class Label;
class SoundPlayer;

// The plumb-line panel of the tools screen: the accelerometer's sideways component, smoothed,
// turns the target image against the tilt (magnified) and shows as a tilt readout in degrees,
// so the user can make the dish's mast vertical. Beside it (optional in the layout): at 0.2° or
// less the readout turns green, the status says "Vertical" and a short beep sounds; then the
// user is asked to check the face at 90°, and both faces' readings are shown.
class FilAPlombScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void becameActive() override;
    void beforeFirstFrame() override;
    void everyFrame() override;

    // Next step: the polarisation.
    void NextBtnPressed();
    // During the installation back to the site check (previousLevel 0); otherwise the menu.
    void BackBtnPressed();
    // Hides the help panel and shows the tool.
    void HideFilHelp();

    SceneObject* m_TargetImage = nullptr;
    Label* m_Text = nullptr;
    SceneObject* m_NextBtn = nullptr;
    SceneObject* m_TitleBarProgression = nullptr;
    SceneObject* m_FilAPlombInfoGO = nullptr;
    SceneObject* m_FilAPlombBodyGO = nullptr;
    // Limit of the image's turn, degrees; divided by coef before the first frame.
    float m_MaxInclinaison = 25.0f;
    // Rate of the exponential smoothing, per second.
    float smoothSpeed = 1.0f;
    // Smoothed sideways component of gravity, -1 to 1.
    float accelX = 0.0f;
    // Screen aspect factor: 1 on a portrait 16:9 screen, more on a taller one.
    float coef = 1.0f;

    Label* m_StatusText = nullptr;
    Label* m_SidesText = nullptr;
    SoundPlayer* m_VerticalBeep = nullptr;

private:
    // The cue, the status and the sides for this frame's smoothed and instant readouts.
    void showSides(float readout, float instant);

    PlumbSides sides_;
    Color readoutColor_; // the layout's colours, when not vertical
    Color statusColor_;
    // The status and sides texts, read once.
    std::string verticalText_, secondSideText_, bothSidesText_, sidesPattern_;
};

} // namespace dovrel
