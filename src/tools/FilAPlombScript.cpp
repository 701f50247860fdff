/*
 * Turns the phone's sideways gravity into a magnified image turn and a readout in degrees, and
 * follows the check of the mast on two sides. Each frame everyFrame derives two readouts by one
 * formula, one from the smoothed accelX and one from the raw reading. showSides hands both to
 * sides_, whose answers choose the beep, the colours and the texts. beforeFirstFrame has to run
 * once before that, as it sets coef and the limit the formula uses.
 */
#include "tools/FilAPlombScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "math/Quaternion.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SoundPlayer.hpp"

#include <algorithm>

namespace dovrel {

namespace {

constexpr float magnification = 117.0f;                  // degrees of image turn per unit of accelX
constexpr float readoutDivisor = 2.11f;                  // image turn to readout degrees
constexpr float shortestVector = 0.00001f;               // no shorter reading has a direction
constexpr Color verticalColor{0.29f, 0.87f, 0.5f, 1.0f}; // on the readout's dark card
constexpr Color verticalTextColor{0.11f, 0.48f, 0.26f, 1.0f}; // on the panel's light ground
constexpr const char* unread = "–";

// The reading scaled to length 1; one of length 0.00001 or less (free fall) gives zero.
Vec3 direction(Vec3 reading) {
    const float l = length(reading);
    return l > shortestVector ? reading / l : Vec3{};
}

} // namespace

void FilAPlombScript::bind(Binder& binder) {
    binder.field("m_TargetImage", m_TargetImage);
    binder.field("m_Text", m_Text);
    binder.field("m_NextBtn", m_NextBtn);
    binder.field("m_TitleBarProgression", m_TitleBarProgression);
    binder.field("m_FilAPlombInfoGO", m_FilAPlombInfoGO);
    binder.field("m_FilAPlombBodyGO", m_FilAPlombBodyGO);
    binder.value("m_MaxInclinaison", m_MaxInclinaison);
    binder.value("smoothSpeed", smoothSpeed);
    binder.field("m_StatusText", m_StatusText, Need::Optional);
    binder.field("m_SidesText", m_SidesText, Need::Optional);
    binder.field("m_VerticalBeep", m_VerticalBeep, Need::Optional);
    binder.operation("NextBtnPressed", [this] { NextBtnPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("HideFilHelp", [this] { HideFilHelp(); });
}

void FilAPlombScript::becameActive() {
    m_NextBtn->setActive(ParametreScript::isInstallation);
    if (!ParametreScript::isInstallation) {
        m_TitleBarProgression->setActive(false);
    }
}

void FilAPlombScript::beforeFirstFrame() {
    const Vec2 screen = runtime().screenSize();
    // 1080 by 1920 gives 17280 / 17280 = 1, and 1080 by 2400 gives 21600 / 17280 = 1.25.
    coef = (screen.y * 9.0f) / (screen.x * 16.0f);
    // Changed in place, so a second run would shrink the limit again: with coef 1.25 the default
    // 25° becomes 20°.
    m_MaxInclinaison = m_MaxInclinaison / coef;
    // Saved before showSides first paints over the layout's colours.
    readoutColor_ = m_Text->color;
    if (m_StatusText != nullptr) {
        statusColor_ = m_StatusText->color;
    }
    const auto& services = runtime().services();
    if (m_StatusText != nullptr) {
        verticalText_ = InstallerTexts::text(services, "PlumbVertical");
        secondSideText_ = InstallerTexts::text(services, "PlumbSecondSide");
        bothSidesText_ = InstallerTexts::text(services, "PlumbBothSides");
    }
    if (m_SidesText != nullptr) {
        sidesPattern_ = InstallerTexts::text(services, "PlumbSides");
    }
}

void FilAPlombScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        // The back key leaves the installation for the main screen, whereas BackBtnPressed goes
        // back to the site check.
        if (ParametreScript::isInstallation) {
            SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
        } else {
            ParametreScript::toolToLoad = ToolToLoad::menu;
            SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
        }
    }
    const float nx = direction(runtime().services().accelerometer.acceleration()).x;
    accelX = lerp(accelX, nx, smoothSpeed * runtime().clock().deltaTime());
    // Dividing by coef turns the image less on a taller screen, and the readout multiplies it
    // back. An accelX of 0.1 with coef 1.25 turns the image 9.36° and reads 9.36 * 1.25 / 2.11,
    // about 5.5°. The limit cancels in the same way, so the default stops the readout at 25 /
    // 2.11, about 11.8°.
    const float angle =
        std::clamp(accelX * magnification / coef, -m_MaxInclinaison, m_MaxInclinaison);
    m_TargetImage->setRotation(fromEuler(0.0f, 0.0f, angle));
    const float readout = angle * coef / readoutDivisor;
    m_Text->text = formatDegrees(readout);
    const float instant =
        std::clamp(nx * magnification / coef, -m_MaxInclinaison, m_MaxInclinaison) * coef /
        readoutDivisor;
    showSides(readout, instant);
}

void FilAPlombScript::showSides(float readout, float instant) {
    if (!m_FilAPlombBodyGO->activeSelf()) {
        return; // the help is shown: the phone is not on the mast yet
    }
    // update stands first so that it runs even when the layout has no beep; the other way round
    // the stages would not advance there.
    if (sides_.update(readout, instant, runtime().clock().deltaTime()) &&
        m_VerticalBeep != nullptr) {
        m_VerticalBeep->play();
    }
    m_Text->color = sides_.isVertical() ? verticalColor : readoutColor_;
    if (m_StatusText != nullptr) {
        const bool secondSide = sides_.stage() == PlumbSides::Stage::SecondSide;
        // Done outranks the rest. On the second side the prompt stays until the move is over and
        // the readout is vertical there; only then does the vertical text return.
        m_StatusText->text = sides_.stage() == PlumbSides::Stage::Done ? bothSidesText_
                             : secondSide && (sides_.movingToSecondSide() || !sides_.isVertical())
                                 ? secondSideText_
                             : sides_.isVertical() ? verticalText_
                                                   : std::string();
        // Once both sides are done the status stays green even if the phone tilts, while the
        // readout's colour above follows the present tilt.
        m_StatusText->color = sides_.isVertical() || sides_.stage() == PlumbSides::Stage::Done
                                  ? verticalTextColor
                                  : statusColor_;
    }
    if (m_SidesText != nullptr) {
        // A side not yet measured shows a dash.
        const auto reading = [](const std::optional<float>& r) {
            return r ? formatDegrees(*r) : std::string(unread);
        };
        m_SidesText->text =
            InstallerTexts::fill(sidesPattern_, {{"first", reading(sides_.firstReading())},
                                                 {"second", reading(sides_.secondReading())}});
    }
}

void FilAPlombScript::NextBtnPressed() {
    ParametreScript::toolToLoad = ToolToLoad::polarisation;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void FilAPlombScript::BackBtnPressed() {
    if (ParametreScript::isInstallation) {
        ParametreScript::previousLevel = 0;
        SceneFadeInOut2::fadeTo(runtime(), Screens::siteCheck.index);
    } else {
        ParametreScript::toolToLoad = ToolToLoad::menu;
        SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
    }
}

void FilAPlombScript::HideFilHelp() {
    // showSides ignores the readings until the body is active, so the side check begins here.
    m_FilAPlombInfoGO->setActive(false);
    m_FilAPlombBodyGO->setActive(true);
}

} // namespace dovrel
