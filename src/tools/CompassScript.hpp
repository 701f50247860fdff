#pragma once

#include "core/AimingTexts.hpp"
#include "core/CompassWarning.hpp"
#include "core/SkyCorrectionState.hpp"
#include "runtime/Color.hpp"
#include "runtime/Controller.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

class Image;
class Label;
class SoundPlayer;

// The compass guide, a panel of the tools screen. A dial follows the phone's heading, a marker
// is turned to the chosen satellite's azimuth, and a sound guides the user: beeps whose spacing
// shrinks as the heading closes in on the azimuth, and a continuous tone once the error is below
// about 1.15 degrees.
//
// In the layout the dial (m_Target) lies under the marker (m_CompassBody): its world turn is
// then the azimuth minus the heading, upright when the phone points at the satellite.
//
// A compass that cannot be trusted (CompassWarning: a field unlike the Earth's there, or a needle
// that jumps while the phone does not turn) never drives the sound: while it is disturbed, and
// for one second after, m_DisturbedWarning stands in place of the dial and the satellite, the
// dial waits where it was, and the beeps and the tone are silent.
//
// The heading is the compass's, less the error a sighting of the sun or the moon measured
// (SkyCorrectionState), shown under the dial with the signed error of the smoothed heading:
// "Turn 12° right", or "On target" in green within the continuous tone's band.
class CompassScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;
    void everyFrame() override;

    // Next: the signal step. Back: the elevation step during the installation, else the menu.
    void NextBtnPressed();
    void BackBtnPressed();
    // Turns the sound off (the tone stops at once) or on (the beeps start again at once).
    void SoundPressed();
    void MessageCompassOkPressed();
    // From the no-compass message to the main screen's map and its line (CompassFallback).
    void ShowMapLine();

    SceneObject* m_Target = nullptr;
    SceneObject* m_CompassBody = nullptr;
    Label* m_Longitude = nullptr;
    SceneObject* m_SatImage = nullptr;
    Image* m_soundButton = nullptr;
    SceneObject* m_TitleBarProgression = nullptr;
    SceneObject* m_NextBtn = nullptr;
    SceneObject* m_MessageCompass = nullptr;
    Label* m_CompassMSGTXT = nullptr;
    // Optional, in the no-compass message: the hand compass's way and the map button's caption.
    Label* m_HandCompassText = nullptr;
    Label* m_MapLineText = nullptr;
    // Optional: the rose's letters, north, east, south and west, in the language's letters.
    std::vector<SceneObject*> m_RoseLetters;
    // Hold the sound button's pictures (inactive objects of the layout).
    Image* m_AudioOnSprite = nullptr;
    Image* m_AudioOffSprite = nullptr;
    SoundPlayer* audioSource = nullptr;
    SoundPlayer* m_audioSourceContinue = nullptr;
    // The disturbed-compass warning and its text.
    SceneObject* m_DisturbedWarning = nullptr;
    Label* m_DisturbedText = nullptr;
    // The corrected heading, the turn to make, and the correction in force.
    Label* m_HeadingText = nullptr;
    Label* m_TurnText = nullptr;
    SceneObject* m_SkyCorrection = nullptr;
    Label* m_SkyCorrectionText = nullptr;

    // Azimuth of the chosen satellite, degrees; set on activation.
    float azimut = 0.0f;
    // The beep spacing term |sin(error / 2)|, 0 to 1, updated every frame.
    float audioSleepTime = 0.0f;
    // A satellite and a site were known at activation.
    bool isSatSelected = false;

    // Sound enabled; process-wide, true when the process starts, not stored.
    static bool m_SoundOn;
    static void restoreStartValues();

private:
    // audioSleepTime from the marker's and the dial's turns as they stand.
    void updateSleepTime();
    // Judges this frame's compass reading and shows the warning or the guidance.
    void checkCompass();
    // The heading and turn readouts from the dial as it stands, and the correction's text.
    void showReadouts();
    // Starts the beep task and retires any earlier one.
    void startBeeps();
    // One pass every audioSleepTime + 0.26 s: the continuous tone while on target, else a beep;
    // silent while the compass is disturbed. Ends when the sound is off or a newer beep task has
    // started.
    Task beeps(unsigned generation);

    // Only the beep task of this generation may run: turning the sound off and on again within
    // one spacing would otherwise leave the earlier task beeping beside the new one.
    unsigned beepGeneration_ = 0;
    CompassWarning compassWarning_;
    AimingTexts aimingTexts_;
    std::string headingPattern_;
    Color turnColour_; // the layout's, off target
    // The correction whose text m_SkyCorrectionText shows.
    std::optional<SkyCorrectionState::Correction> shownCorrection_;
};

} // namespace dovrel
