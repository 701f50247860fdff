/*
 * Shows the skew and its turning direction on activation, then waits for a button or the back key.
 * The step buttons do not switch panels themselves: they leave a code in
 * ParametreScript::toolToLoad and load the tools screen again, where ToolsScript reads the code
 * and opens the matching panel.
 */
#include "tools/PolarisationScript.hpp"

#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/PointingInputs.hpp"

namespace dovrel {

void PolarisationScript::bind(Binder& binder) {
    binder.field("m_Text", m_Text);
    binder.field("m_TitleBarProgression", m_TitleBarProgression);
    binder.field("m_RotationSens", m_RotationSens);
    binder.field("m_RotationSensPicture", m_RotationSensPicture);
    binder.operation("NextBtnPressed", [this] { NextBtnPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
}

void PolarisationScript::becameActive() {
    // Without a site or a satellite both the text and the picture stay as they were.
    if (const auto inputs = PointingInputs::chosen(runtime().services().preferences)) {
        const float skew = inputs->skew();
        m_Text->text = formatDegrees(skew);
        // A skew of -12° borrows the picture of the second image, while 0° or 12° leaves the
        // current one in place.
        if (skew < 0.0f) {
            m_RotationSens->picture = m_RotationSensPicture->picture;
        }
    }
    if (!ParametreScript::isInstallation) {
        m_TitleBarProgression->setActive(false);
    }
}

void PolarisationScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
    }
}

void PolarisationScript::NextBtnPressed() {
    // Set before the fade starts, because the newly loaded screen reads the code when it becomes
    // active.
    ParametreScript::toolToLoad = ToolToLoad::elevation;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void PolarisationScript::BackBtnPressed() {
    ParametreScript::toolToLoad = ToolToLoad::plumbLine;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

} // namespace dovrel
