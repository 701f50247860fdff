#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Image;

// Shows the compass-calibration picture once per run: each activation waits until the guide
// panel has closed and m_StartTime more seconds, then, the first time in the run, fades the
// picture in, keeps it m_DurationTime seconds, fades it out and hides this object.
class CompassCalibrationScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void becameActive() override;

    Image* m_GameObjectToFade = nullptr;  // the calibration picture
    SceneObject* m_GuideCanvas = nullptr; // the guide panel that must close first
    float m_StartTime = 0.0f;             // seconds after the guide panel has closed
    float m_DurationTime = 0.0f;          // seconds the picture stays after fading in
    float m_FadingTime = 2.0f;            // seconds of each fade
    float originalAlpha = 0.0f;           // the picture's opacity at activation

    // The picture has been shown in this run.
    static bool hasBeenShown;
    static void restoreStartValues();

private:
    Task show();
};

} // namespace dovrel
