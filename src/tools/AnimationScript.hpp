#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Label;

// The orientation screen: the azimuth to aim at, the instructions and their animations with a
// play/pause control, and the check for a usable compass; it leads on to the compass guide or
// straight to the summary.
class AnimationScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;
    void everyFrame() override;

    // Start: the compass guide. Next: the summary. Back: the elevation step during the
    // installation, else the tools menu (the back key too).
    void CommencerPressed();
    void NextBtnPressed();
    void BackBtnPressed();
    void MessageCompassOkPressed();
    // From the no-compass message to the main screen, whose map draws the line to the satellite.
    void ShowMapLine();
    // Pauses, resumes or replays every active animation of the screen.
    void PlayPause();

    Label* TitleTextOrientation = nullptr;
    Label* m_SubTitle = nullptr;
    Label* m_SubTitle2 = nullptr;
    Label* m_Text1 = nullptr;
    Label* m_Text2 = nullptr;
    Label* m_Text3 = nullptr;
    Label* m_Text4 = nullptr;
    Label* m_CommencerText = nullptr;
    Label* m_azimutText = nullptr;
    SceneObject* m_MessageCompass = nullptr;
    Label* m_CompassMSGTXT = nullptr;
    // Optional, in the no-compass message: what to do without one (a hand compass at the
    // magnetic azimuth, or the map's line), and the button's caption that opens the map.
    Label* m_HandCompassText = nullptr;
    Label* m_MapLineText = nullptr;
};

} // namespace dovrel
