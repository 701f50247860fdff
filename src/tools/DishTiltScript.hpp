#pragma once

#include "math/Vector.hpp"
#include "runtime/Color.hpp"
#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

class Label;
class SoundPlayer;

// The dish's own tilt, beside the elevation step. The step shows the dish's offset angle (a
// setting kept in the preferences, 0° for a prime-focus dish), the elevation that the bracket
// scale wants and the tilt of the dish's face, elevation minus offset. Measuring lays the phone
// flat on the back of the dish (or on its arm): the tilt of its screen from the vertical, read
// from gravity and smoothed, drives a needle towards the face tilt, with the compass guide's
// beep rhythm and "aligned" once within about 1.15°.
class DishTiltScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;
    void everyFrame() override;

    // The offset one step down or up, within 0 to m_MaxOffset; stored at once.
    void OffsetMinus();
    void OffsetPlus();
    // The common offsets a tap away: operations "OffsetPreset0", "OffsetPreset22" and so on.
    static constexpr float offsetPresets[] = {0.0f, 22.0f, 24.0f, 26.0f, 28.0f};
    // A finger held this long on - or + steps again every holdRepeat seconds.
    static constexpr float holdDelay = 0.5f;
    static constexpr float holdRepeat = 0.08f;
    // Opens the tilt gauge and its sound; Done closes them.
    void MeasureTiltPressed();
    void TiltDonePressed();

    Label* m_OffsetText = nullptr;
    Label* m_OffsetHint = nullptr;
    Label* m_BracketText = nullptr;
    Label* m_FaceTiltText = nullptr;
    SceneObject* m_MeasureButton = nullptr;
    Label* m_MeasureText = nullptr;
    SceneObject* m_TiltPanel = nullptr;
    Label* m_TiltInstructions = nullptr;
    SceneObject* m_Needle = nullptr;
    SceneObject* m_TargetMarker = nullptr;
    Label* m_TiltReading = nullptr;
    Label* m_TiltStatus = nullptr;
    Label* m_DoneText = nullptr;
    // Optional: the - and + buttons, for the press-and-hold.
    SceneObject* m_OffsetMinusButton = nullptr;
    SceneObject* m_OffsetPlusButton = nullptr;
    SoundPlayer* m_Beep = nullptr;
    SoundPlayer* m_Tone = nullptr;
    float m_OffsetStep = 1.0f;  // degrees per press
    float m_MaxOffset = 45.0f;  // degrees
    float m_SmoothSpeed = 4.0f; // fraction of the way to the reading per second

    float offset = 0.0f;     // degrees
    float elevation = 0.0f;  // degrees, of the chosen satellite
    float targetTilt = 0.0f; // degrees: elevation minus offset
    float tilt = 0.0f;       // degrees, the smoothed tilt of the phone
    // The beep spacing term of the tilt error, 0 to 1, updated every frame while measuring.
    float sleepTime = 1.0f;
    // A satellite and a site were known at activation.
    bool isSatSelected = false;

private:
    void setOffset(float degrees);
    void showNumbers();
    // Ends the gauge's sound (the running task ends at its next pass).
    void stopMeasuring();
    // Steps the offset again while a finger stays on - or +.
    void repeatWhileHeld();

    bool measuring_ = false;
    unsigned generation_ = 0;
    Vec3 gravity_; // smoothed reading, device axes
    bool gravityKnown_ = false;
    // The texts that change while the step is open, read once.
    std::string offsetPattern_, bracketPattern_, facePattern_, readingPattern_;
    std::string alignedText_, raiseText_, lowerText_;
    Color alignedColor_; // the layout's status colour, for aligned only
    float held_ = 0.0f;  // seconds a finger has stayed on - or +
    float sinceRepeat_ = 0.0f;
};

} // namespace dovrel
