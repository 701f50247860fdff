#include "tools/CompassScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/ProcessState.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SkyCorrection.hpp"
#include "math/Quaternion.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SoundPlayer.hpp"
#include "tools/CompassCheck.hpp"
#include "tools/CompassFallback.hpp"
#include "tools/GuidanceBeeps.hpp"
#include "tools/PointingInputs.hpp"

#include <cmath>

namespace dovrel {

bool CompassScript::m_SoundOn;

void CompassScript::restoreStartValues() {
    m_SoundOn = true;
}

namespace {

const ProcessState::Registration registration(&CompassScript::restoreStartValues);

constexpr float dialRate = 2.0f; // fraction of the way to the heading per second
constexpr float degreeToRadian = 0.017453292f;
// "On target", green as the installation's go-ahead buttons.
constexpr Color onTargetColour{0.09f, 0.54f, 0.27f, 1.0f};

// A turn of degrees in the screen plane, counter-clockwise positive.
Quat screenTurn(float degrees) {
    return fromEuler(0.0f, 0.0f, degrees);
}

// The turn about the axis out of the screen, degrees in [0, 360).
float screenAngle(Quat q) {
    return toEuler(q).z;
}

} // namespace

void CompassScript::bind(Binder& binder) {
    binder.field("m_Target", m_Target);
    binder.field("m_CompassBody", m_CompassBody);
    binder.field("m_Longitude", m_Longitude);
    binder.field("m_SatImage", m_SatImage);
    binder.field("m_soundButton", m_soundButton);
    binder.field("m_TitleBarProgression", m_TitleBarProgression);
    binder.field("m_NextBtn", m_NextBtn);
    binder.field("m_MessageCompass", m_MessageCompass);
    binder.field("m_CompassMSGTXT", m_CompassMSGTXT);
    binder.field("m_AudioOnSprite", m_AudioOnSprite);
    binder.field("m_AudioOffSprite", m_AudioOffSprite);
    binder.field("audioSource", audioSource);
    binder.field("m_audioSourceContinue", m_audioSourceContinue);
    binder.field("m_DisturbedWarning", m_DisturbedWarning);
    binder.field("m_DisturbedText", m_DisturbedText);
    binder.field("m_HeadingText", m_HeadingText);
    binder.field("m_TurnText", m_TurnText);
    binder.field("m_SkyCorrection", m_SkyCorrection);
    binder.field("m_SkyCorrectionText", m_SkyCorrectionText);
    binder.operation("NextBtnPressed", [this] { NextBtnPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("SoundPressed", [this] { SoundPressed(); });
    binder.operation("MessageCompassOkPressed", [this] { MessageCompassOkPressed(); });
    binder.operation("ShowMapLine", [this] { ShowMapLine(); });
    binder.field("m_HandCompassText", m_HandCompassText, Need::Optional);
    binder.field("m_MapLineText", m_MapLineText, Need::Optional);
    binder.field("m_RoseLetters", m_RoseLetters);
}

void CompassScript::created() {
    CompassWarning::setText(runtime(), *m_DisturbedText);
    aimingTexts_.load(runtime().services());
    turnColour_ = m_TurnText->color;
    headingPattern_ = InstallerTexts::text(runtime().services(), "CompassHeading");
    CompassFallback::describe(runtime(), m_HandCompassText, m_MapLineText);
    constexpr const char* cardinals[] = {"North", "East", "South", "West"};
    for (std::size_t i = 0; i < m_RoseLetters.size() && i < std::size(cardinals); ++i) {
        if (Label* letter = m_RoseLetters[i]->getInChildren<Label>()) {
            letter->text = InstallerTexts::text(runtime().services(), cardinals[i]);
        }
    }
    if (ParametreScript::language != "Fr") {
        m_CompassMSGTXT->text =
            ParametreScript::getString(runtime().services(), "NecessiteBoussole");
    }
}

void CompassScript::becameActive() {
    Services& services = runtime().services();
    m_NextBtn->setActive(ParametreScript::isInstallation);

    services.compass.setEnabled(true);
    // The gyroscope tells a turn of the phone from a jump of the needle.
    services.gyroscope.setEnabled(true);
    startTask(CompassCheck::run(services.compass, *m_MessageCompass));
    services.location.start();

    if (const auto inputs = PointingInputs::chosen(services.preferences)) {
        azimut = inputs->azimuth();
        m_Longitude->text = formatDegrees(azimut);
        m_CompassBody->setRotation(screenTurn(azimut));
        isSatSelected = true;
    }
    m_SatImage->setActive(isSatSelected);
    m_soundButton->object().setActive(isSatSelected);
    if (isSatSelected) {
        if (m_SoundOn) {
            startBeeps();
        } else {
            m_soundButton->picture = m_AudioOffSprite->picture;
        }
    }
    m_TitleBarProgression->setActive(ParametreScript::isInstallation);
}

void CompassScript::everyFrame() {
    Services& services = runtime().services();
    if (services.input.backKeyDown()) {
        if (ParametreScript::isInstallation) {
            SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
        } else {
            ParametreScript::toolToLoad = ToolToLoad::menu;
            SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
        }
    }
    // The dial waits, hidden, while the compass is disturbed: it comes back where it was.
    checkCompass();
    SkyCorrectionState::update(services, runtime().clock().deltaTime());
    if (!compassWarning_.shown()) {
        const float heading =
            SkyCorrectionState::corrected(SkyCorrectionState::compassHeading(services));
        m_Target->localRotation = slerp(m_Target->localRotation, screenTurn(-heading),
                                        dialRate * runtime().clock().deltaTime());
    }
    if (isSatSelected && m_SoundOn) {
        updateSleepTime();
    }
    showReadouts();
}

void CompassScript::showReadouts() {
    // The dial stands at minus the smoothed heading.
    const float heading = std::fmod(360.0f - screenAngle(m_Target->localRotation), 360.0f);
    m_HeadingText->text =
        InstallerTexts::fill(headingPattern_, {{"heading", formatFixed(heading, 1) + "°"}});
    const bool turning = isSatSelected && !compassWarning_.shown();
    if (m_TurnText->object().activeSelf() != turning) {
        m_TurnText->object().setActive(turning);
    }
    if (turning) {
        // The marker at the azimuth and the dial at minus the heading: their sum is the error.
        const float error = SkyCorrection::wrap(screenAngle(m_CompassBody->rotation()) +
                                                screenAngle(m_Target->localRotation));
        const bool onTarget = GuidanceBeeps::term(error) < GuidanceBeeps::onTarget;
        m_TurnText->text = onTarget ? aimingTexts_.onTarget() : aimingTexts_.turn(error);
        m_TurnText->color = onTarget ? onTargetColour : turnColour_;
    }
    const auto& current = SkyCorrectionState::current;
    if (m_SkyCorrection->activeSelf() != current.has_value()) {
        m_SkyCorrection->setActive(current.has_value());
    }
    if (current && (!shownCorrection_ || shownCorrection_->setAtUtc != current->setAtUtc)) {
        m_SkyCorrectionText->text = SkyCorrectionState::text(runtime().services());
    }
    shownCorrection_ = current;
}

void CompassScript::checkCompass() {
    if (!compassWarning_.update(runtime(), *m_DisturbedWarning)) {
        return;
    }
    const bool disturbed = compassWarning_.shown();
    if (disturbed && m_audioSourceContinue->isPlaying()) {
        m_audioSourceContinue->stop(); // at once, not at the next pass
    }
    m_CompassBody->setActive(!disturbed);
    m_SatImage->setActive(!disturbed && isSatSelected);
}

void CompassScript::updateSleepTime() {
    // The marker stands at the azimuth and the dial at minus the smoothed heading, so b + t is
    // the azimuth minus the heading, modulo 360: the term is |sin(error / 2)|.
    const float b = screenAngle(m_CompassBody->rotation());
    const float t = screenAngle(m_Target->localRotation);
    audioSleepTime = std::fabs(std::sin((b + t) * degreeToRadian * 0.5f));
}

void CompassScript::startBeeps() {
    // The first pass runs at once, before a frame has set the term (on activation, or after the
    // sound was off): left as it stood, it would read 0, or a stale error, and could sound the
    // on-target tone whatever the heading.
    updateSleepTime();
    ++beepGeneration_;
    startTask(beeps(beepGeneration_));
}

Task CompassScript::beeps(unsigned generation) {
    return GuidanceBeeps::run(
        audioSleepTime, *audioSource, *m_audioSourceContinue,
        [this, generation] { return m_SoundOn && generation == beepGeneration_; },
        [this] { return compassWarning_.shown(); });
}

void CompassScript::SoundPressed() {
    if (m_SoundOn) {
        m_SoundOn = false;
        if (m_audioSourceContinue->isPlaying()) {
            m_audioSourceContinue->stop();
        }
        m_soundButton->picture = m_AudioOffSprite->picture;
        return;
    }
    m_SoundOn = true;
    startBeeps();
    m_soundButton->picture = m_AudioOnSprite->picture;
}

void CompassScript::ShowMapLine() {
    CompassFallback::showMapLine(runtime(), *m_MessageCompass);
}

void CompassScript::MessageCompassOkPressed() {
    m_MessageCompass->setActive(false);
}

void CompassScript::NextBtnPressed() {
    SceneFadeInOut2::fadeTo(runtime(), Screens::signal.index);
}

void CompassScript::BackBtnPressed() {
    ParametreScript::toolToLoad =
        ParametreScript::isInstallation ? ToolToLoad::elevation : ToolToLoad::menu;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

} // namespace dovrel
