/*
 * Shows the chosen satellite's elevation, worked out again on each activation, and links the
 * polarisation step to the orientation screen. Back sets toolToLoad because it returns to the
 * shared tools screen; Next goes to a screen of its own and needs none.
 */
#include "tools/ElevationScript.hpp"

#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/PointingInputs.hpp"

namespace dovrel {

void ElevationScript::bind(Binder& binder) {
    binder.field("m_Text", m_Text);
    binder.field("m_TitleBarProgression", m_TitleBarProgression);
    binder.operation("NextBtnPressed", [this] { NextBtnPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
}

void ElevationScript::becameActive() {
    // Without a chosen satellite and site the label keeps its earlier text.
    if (const auto inputs = PointingInputs::chosen(runtime().services().preferences)) {
        m_Text->text = formatDegrees(inputs->elevation());
    }
    if (!ParametreScript::isInstallation) {
        m_TitleBarProgression->setActive(false);
    }
}

// The back key leaves for the main screen, unlike BackBtnPressed, which goes one step back.
void ElevationScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
    }
}

void ElevationScript::NextBtnPressed() {
    SceneFadeInOut2::fadeTo(runtime(), Screens::orientation.index);
}

void ElevationScript::BackBtnPressed() {
    ParametreScript::toolToLoad = ToolToLoad::polarisation;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

} // namespace dovrel
