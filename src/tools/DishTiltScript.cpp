/*
 * Turns the satellite's elevation and the dish's offset into the tilt the dish's face needs, and
 * guides the phone's measured tilt to it. Activation loads both angles; the buttons, the presets
 * and the press-and-hold then change the offset through setOffset. MeasureTiltPressed starts the
 * gauge: from then on everyFrame smooths gravity, moves the needle and renews sleepTime, while a
 * beep task runs beside it. measuring_ and generation_ tell that task when to end.
 */
#include "tools/DishTiltScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/PreferenceKeys.hpp"
#include "geometry/NumberText.hpp"
#include "math/Quaternion.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SoundPlayer.hpp"
#include "tools/GuidanceBeeps.hpp"
#include "tools/PointingInputs.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

namespace {

constexpr float radianToDegree = 57.29578f;
constexpr float shortestVector = 0.00001f; // no shorter reading has a direction
// "Raise" and "Lower": dark amber on the panel's light ground, never the aligned green.
constexpr Color adjustColor{0.6f, 0.33f, 0.0f, 1.0f};

// The screen's tilt from the vertical, degrees: 0 upright, positive when the back of the phone
// looks above the horizon, 90 lying screen down. gravity in device axes, not zero.
float screenTilt(Vec3 gravity) {
    // Rounding can push the ratio just past 1, where asin gives NaN, hence the clamp. Dividing by
    // the length leaves only the direction: (0, -0.866, 0.5) gives asin(0.5), 30 degrees.
    return std::asin(std::clamp(gravity.z / length(gravity), -1.0f, 1.0f)) * radianToDegree;
}

} // namespace

void DishTiltScript::bind(Binder& binder) {
    binder.field("m_OffsetText", m_OffsetText);
    binder.field("m_OffsetHint", m_OffsetHint);
    binder.field("m_BracketText", m_BracketText);
    binder.field("m_FaceTiltText", m_FaceTiltText);
    binder.field("m_MeasureButton", m_MeasureButton);
    binder.field("m_MeasureText", m_MeasureText);
    binder.field("m_TiltPanel", m_TiltPanel);
    binder.field("m_TiltInstructions", m_TiltInstructions);
    binder.field("m_Needle", m_Needle);
    binder.field("m_TargetMarker", m_TargetMarker);
    binder.field("m_TiltReading", m_TiltReading);
    binder.field("m_TiltStatus", m_TiltStatus);
    binder.field("m_DoneText", m_DoneText);
    binder.field("m_Beep", m_Beep);
    binder.field("m_Tone", m_Tone);
    binder.value("m_OffsetStep", m_OffsetStep);
    binder.value("m_MaxOffset", m_MaxOffset);
    binder.value("m_SmoothSpeed", m_SmoothSpeed);
    binder.operation("OffsetMinus", [this] { OffsetMinus(); });
    binder.operation("OffsetPlus", [this] { OffsetPlus(); });
    for (const float preset : offsetPresets) {
        binder.operation("OffsetPreset" + formatGeneral(preset),
                         [this, preset] { setOffset(preset); });
    }
    binder.field("m_OffsetMinusButton", m_OffsetMinusButton, Need::Optional);
    binder.field("m_OffsetPlusButton", m_OffsetPlusButton, Need::Optional);
    binder.operation("MeasureTiltPressed", [this] { MeasureTiltPressed(); });
    binder.operation("TiltDonePressed", [this] { TiltDonePressed(); });
}

void DishTiltScript::created() {
    const Services& services = runtime().services();
    m_OffsetHint->text = InstallerTexts::text(services, "OffsetHint");
    m_MeasureText->text = InstallerTexts::text(services, "MeasureTilt");
    m_TiltInstructions->text = InstallerTexts::text(services, "TiltInstructions");
    m_DoneText->text = InstallerTexts::text(services, "TiltDone");
    offsetPattern_ = InstallerTexts::text(services, "DishOffset");
    bracketPattern_ = InstallerTexts::text(services, "BracketScale");
    facePattern_ = InstallerTexts::text(services, "FaceTilt");
    readingPattern_ = InstallerTexts::text(services, "TiltReading");
    alignedText_ = InstallerTexts::text(services, "TiltAligned");
    // Kept before everyFrame first overwrites the label's colour; read later, it could be
    // adjustColor.
    alignedColor_ = m_TiltStatus->color;
    raiseText_ = InstallerTexts::text(services, "TiltRaise");
    lowerText_ = InstallerTexts::text(services, "TiltLower");
}

void DishTiltScript::becameActive() {
    Preferences& preferences = runtime().services().preferences;
    // A stored value out of range (or not a number) is brought back to the range.
    const float stored = preferences.getFloat(PreferenceKeys::dishOffset, 0.0f);
    // std::clamp hands a NaN back unchanged, so isfinite has to be asked first.
    offset = std::isfinite(stored) ? std::clamp(stored, 0.0f, m_MaxOffset) : 0.0f;
    isSatSelected = false;
    if (const auto inputs = PointingInputs::chosen(preferences)) {
        elevation = inputs->elevation();
        isSatSelected = true;
    }
    m_BracketText->object().setActive(isSatSelected);
    m_FaceTiltText->object().setActive(isSatSelected);
    m_MeasureButton->setActive(isSatSelected);
    showNumbers();
}

void DishTiltScript::showNumbers() {
    // An elevation of 35° with an offset of 24° gives 11°. An offset larger than the elevation
    // gives a negative target, a face looking below the horizon: 20° less 26° is -6°.
    targetTilt = elevation - offset;
    m_OffsetText->text =
        InstallerTexts::fill(offsetPattern_, {{"offset", formatGeneral(offset) + "°"}});
    m_BracketText->text =
        InstallerTexts::fill(bracketPattern_, {{"elevation", formatDegrees(elevation)}});
    m_FaceTiltText->text =
        InstallerTexts::fill(facePattern_, {{"tilt", formatDegrees(targetTilt)}});
    m_TargetMarker->setRotation(fromEuler(0.0f, 0.0f, targetTilt));
}

// The clamp here is the one limit the callers need: with the default maximum, a step up from 45°
// stays at 45°. showNumbers also renews targetTilt, so a running gauge follows the new value.
void DishTiltScript::setOffset(float degrees) {
    offset = std::clamp(degrees, 0.0f, m_MaxOffset);
    runtime().services().preferences.setFloat(PreferenceKeys::dishOffset, offset);
    showNumbers();
}

void DishTiltScript::OffsetMinus() {
    setOffset(offset - m_OffsetStep);
}

void DishTiltScript::OffsetPlus() {
    setOffset(offset + m_OffsetStep);
}

void DishTiltScript::MeasureTiltPressed() {
    if (!isSatSelected) {
        return;
    }
    // The first usable reading of a new measurement is then taken whole instead of being blended
    // with gravity from the last one.
    gravityKnown_ = false;
    m_TiltPanel->setActive(true);
    measuring_ = true;
    everyFrame(); // the gauge and the spacing term from this reading, before the first pass
    // Raised before the lambda copies it: a task left from an earlier press holds another number
    // and ends at its next check, even though measuring_ is true again.
    ++generation_;
    startTask(GuidanceBeeps::run(
        sleepTime, *m_Beep, *m_Tone,
        [this, generation = generation_] { return measuring_ && generation == generation_; },
        [] { return false; }));
}

void DishTiltScript::TiltDonePressed() {
    stopMeasuring();
    m_TiltPanel->setActive(false);
}

// The task learns of the end only when it next asks its condition, so a continuous tone is cut
// here at once.
void DishTiltScript::stopMeasuring() {
    measuring_ = false;
    if (m_Tone->isPlaying()) {
        m_Tone->stop();
    }
}

// Both timers run from the start of the hold, so the first repeat comes at 0.5 s and the next ones
// at least 0.08 s apart: every fifth frame at 60 frames per second. One frame makes at most one
// step, however long it was.
void DishTiltScript::repeatWhileHeld() {
    const float dt = runtime().clock().deltaTime();
    for (const Touch& touch : runtime().services().input.touches()) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            continue;
        }
        for (SceneObject* button : {m_OffsetMinusButton, m_OffsetPlusButton}) {
            if (button == nullptr || !button->activeInHierarchy() ||
                !runtime().screenRect(*button).contains(touch.position)) {
                continue;
            }
            held_ += dt;
            sinceRepeat_ += dt;
            if (held_ >= holdDelay && sinceRepeat_ >= holdRepeat) {
                sinceRepeat_ = 0.0f;
                setOffset(offset + (button == m_OffsetMinusButton ? -m_OffsetStep : m_OffsetStep));
            }
            return;
        }
    }
    // Reached when no finger rests on either button: lifting it or sliding off starts the 0.5 s
    // wait anew.
    held_ = 0.0f;
    sinceRepeat_ = 0.0f;
}

void DishTiltScript::everyFrame() {
    // Runs even when the gauge is closed, and ahead of it, so the error below uses an offset
    // changed in this same frame.
    repeatWhileHeld();
    if (!measuring_) {
        return;
    }
    const Vec3 reading = runtime().services().accelerometer.acceleration();
    if (length(reading) > shortestVector) {
        gravity_ = gravityKnown_
                       ? lerp(gravity_, reading, m_SmoothSpeed * runtime().clock().deltaTime())
                       : reading;
        gravityKnown_ = true;
    }
    // Opposed readings can blend to nearly zero, and screenTilt divides by the length; the gauge
    // then keeps its last display.
    if (!gravityKnown_ || length(gravity_) <= shortestVector) {
        return;
    }
    tilt = screenTilt(gravity_);
    // Negative while the dish leans back too little: a tilt of 8° against a target of 11° gives
    // -3° and asks to raise.
    const float error = tilt - targetTilt;
    sleepTime = GuidanceBeeps::term(error);
    m_Needle->setRotation(fromEuler(0.0f, 0.0f, tilt));
    m_TiltReading->text = InstallerTexts::fill(
        readingPattern_, {{"tilt", formatDegrees(tilt)}, {"target", formatDegrees(targetTilt)}});
    const bool aligned = sleepTime < GuidanceBeeps::onTarget;
    m_TiltStatus->text = aligned ? alignedText_ : error < 0.0f ? raiseText_ : lowerText_;
    m_TiltStatus->color = aligned ? alignedColor_ : adjustColor;
}

} // namespace dovrel
