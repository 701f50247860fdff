/*
 * Turns an image by the phone's sideways lean, read from gravity, and shows the lean in degrees.
 * Each frame reduces the reading to its direction, smooths the x part into accelX, magnifies it
 * into an image angle and scales that back down for the text. beforeFirstFrame must have run
 * first, as it sets the screen factor coef that both conversions use.
 */
#include "tools/FilAPlombScript.hpp"

#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "math/Quaternion.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

#include <algorithm>

namespace dovrel {

namespace {

constexpr float magnification = 117.0f;    // degrees of image turn per unit of accelX
constexpr float readoutDivisor = 2.11f;    // image turn to readout degrees
constexpr float shortestVector = 0.00001f; // no shorter reading has a direction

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
    // 1 on a 9:16 screen and larger on a taller one: 1080 by 2400 gives 21600 / 17280 = 1.25.
    coef = (screen.y * 9.0f) / (screen.x * 16.0f);
    // Divided in place, so this may run only once. The readout multiplies by coef again, so its
    // largest value is the same on every screen shape.
    m_MaxInclinaison = m_MaxInclinaison / coef;
}

void FilAPlombScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        if (ParametreScript::isInstallation) {
            SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
        } else {
            ParametreScript::toolToLoad = ToolToLoad::menu;
            SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
        }
    }
    // Only the direction counts, so a shake that lengthens the vector does not by itself read as a
    // lean. In free fall x is 0 and the image drifts back towards upright.
    const float nx = direction(runtime().services().accelerometer.acceleration()).x;
    accelX = lerp(accelX, nx, smoothSpeed * runtime().clock().deltaTime());
    // With accelX 0.1 and coef 1 the image turns 11.7 degrees and the text gets about 5.5. With
    // coef 1.25 the image turns 9.36 degrees, yet the text gets the same value, provided the limit
    // is not reached.
    const float angle =
        std::clamp(accelX * magnification / coef, -m_MaxInclinaison, m_MaxInclinaison);
    m_TargetImage->setRotation(fromEuler(0.0f, 0.0f, angle));
    m_Text->text = formatDegrees(angle * coef / readoutDivisor);
}

void FilAPlombScript::NextBtnPressed() {
    ParametreScript::toolToLoad = ToolToLoad::polarisation;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

// During the installation this returns to the site check, not to a tool, so toolToLoad is left
// alone there.
void FilAPlombScript::BackBtnPressed() {
    if (ParametreScript::isInstallation) {
        ParametreScript::previousLevel = 0;
        SceneFadeInOut2::fadeTo(runtime(), Screens::siteCheck.index);
    } else {
        ParametreScript::toolToLoad = ToolToLoad::menu;
        SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
    }
}

// No method of this class undoes the swap.
void FilAPlombScript::HideFilHelp() {
    m_FilAPlombInfoGO->setActive(false);
    m_FilAPlombBodyGO->setActive(true);
}

} // namespace dovrel
