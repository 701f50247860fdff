/*
 * Runs the orientation screen between its neighbours in the pointing steps. bind connects the
 * labels and buttons, created then fills in the texts, and becameActive switches on the compass
 * and location and starts the delayed compass check. The buttons leave through a fade, and the
 * static ParametreScript::toolToLoad carries the choice of tool across to the tools screen.
 */
#include "tools/AnimationScript.hpp"

#include "core/KeyedLabels.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/AnimationPlayer.hpp"
#include "runtime/Runtime.hpp"
#include "tools/CompassCheck.hpp"
#include "tools/CompassFallback.hpp"
#include "tools/PointingInputs.hpp"

#include <array>

namespace dovrel {

namespace {

using Keyed = KeyedLabel<AnimationScript>;
// One table for two steps: bind connects the labels through it, and created sets their texts by
// the keys in the last column. The count must follow the rows, as a larger one would leave entries
// with null member pointers. m_azimutText is not here because its text is computed.
constexpr std::array<Keyed, 9> labels{{
    {"TitleTextOrientation", &AnimationScript::TitleTextOrientation, "Orientation"},
    {"m_SubTitle", &AnimationScript::m_SubTitle, "Reglerlazimut"},
    {"m_SubTitle2", &AnimationScript::m_SubTitle2, "Orienterlantenne"},
    {"m_Text1", &AnimationScript::m_Text1, "ConsigneBoussole1"},
    {"m_Text2", &AnimationScript::m_Text2, "ConsigneBoussole2"},
    {"m_Text3", &AnimationScript::m_Text3, "ConsigneBoussole3"},
    {"m_Text4", &AnimationScript::m_Text4, "ConsigneBoussole4"},
    {"m_CommencerText", &AnimationScript::m_CommencerText, "Commencer"},
    {"m_CompassMSGTXT", &AnimationScript::m_CompassMSGTXT, "NecessiteBoussole"},
}};

} // namespace

void AnimationScript::bind(Binder& binder) {
    bindKeyedLabels<AnimationScript>(binder, *this, labels);
    binder.field("m_azimutText", m_azimutText);
    binder.field("m_MessageCompass", m_MessageCompass);
    binder.operation("CommencerPressed", [this] { CommencerPressed(); });
    binder.operation("NextBtnPressed", [this] { NextBtnPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("MessageCompassOkPressed", [this] { MessageCompassOkPressed(); });
    binder.operation("PlayPause", [this] { PlayPause(); });
    binder.operation("ShowMapLine", [this] { ShowMapLine(); });
    // These two may stay null, and CompassFallback::describe then skips them; m_azimutText and
    // m_MessageCompass are dereferenced without a test.
    binder.field("m_HandCompassText", m_HandCompassText, Need::Optional);
    binder.field("m_MapLineText", m_MapLineText, Need::Optional);
}

void AnimationScript::created() {
    // Without chosen inputs there is no azimuth to show, and the label keeps the text it had.
    if (const auto inputs = PointingInputs::chosen(runtime().services().preferences)) {
        m_azimutText->text = formatDegrees(inputs->azimuth());
    }
    setKeyedLabels<AnimationScript>(*this, labels, runtime().services());
    CompassFallback::describe(runtime(), m_HandCompassText, m_MapLineText);
}

void AnimationScript::becameActive() {
    Services& services = runtime().services();
    // Enabled before the check starts: one second later, a compass that is still disabled or reads
    // exactly 0 brings up m_MessageCompass.
    services.compass.setEnabled(true);
    startTask(CompassCheck::run(services.compass, *m_MessageCompass));
    services.location.start();
}

void AnimationScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        BackBtnPressed();
    }
}

void AnimationScript::CommencerPressed() {
    // Set before the fade: Start, Next and Back all go to Screens::tools, and this value is the
    // only difference between them.
    ParametreScript::toolToLoad = ToolToLoad::compass;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void AnimationScript::NextBtnPressed() {
    ParametreScript::toolToLoad = ToolToLoad::summary;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void AnimationScript::BackBtnPressed() {
    ParametreScript::toolToLoad =
        ParametreScript::isInstallation ? ToolToLoad::elevation : ToolToLoad::menu;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void AnimationScript::MessageCompassOkPressed() {
    m_MessageCompass->setActive(false);
}

void AnimationScript::ShowMapLine() {
    CompassFallback::showMapLine(runtime(), *m_MessageCompass);
}

void AnimationScript::PlayPause() {
    AnimationPlayer::playPauseAll(runtime().scene(), true);
}

} // namespace dovrel
