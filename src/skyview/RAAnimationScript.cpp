/*
 * Runs the site check screen: it fills in the captions, starts the sensors when the screen becomes
 * active and fades to the neighbouring screens. Whether a gyroscope is present decides both the
 * alert, which created opens, and whether becameActive starts anything. The back key takes the
 * same path as the back button.
 */
#include "skyview/RAAnimationScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "runtime/AnimationPlayer.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

#include <string>

namespace dovrel {

void RAAnimationScript::bind(Binder& binder) {
    binder.field("TitleTextEmplacement", TitleTextEmplacement);
    binder.field("m_SubTitle", m_SubTitle);
    // Indexes 0 to 6 are bound as m_Text1 to m_Text7; the ConsigneRA keys in created count from 1
    // in the same way.
    for (std::size_t i = 0; i < m_Text.size(); ++i) {
        binder.field("m_Text" + std::to_string(i + 1), m_Text[i]);
    }
    binder.field("m_CommencerText", m_CommencerText);
    binder.field("m_CanvasAlert", m_CanvasAlert);
    binder.field("m_AlertCanvasText", m_AlertCanvasText);
    binder.field("m_SkipText", m_SkipText, Need::Optional);
    binder.operation("CommencerPressed", [this] { CommencerPressed(); });
    binder.operation("NextBtnPressed", [this] { NextBtnPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("CloseAlerte", [this] { CloseAlerte(); });
    binder.operation("PlayPause", [this] { PlayPause(); });
}

void RAAnimationScript::created() {
    const Services& services = runtime().services();
    if (!services.gyroscope.present()) {
        m_CanvasAlert->setActive(true);
    }
    // Set before the language test below, so French gets this caption too; the label is optional
    // and may be null.
    if (m_SkipText != nullptr) {
        m_SkipText->text = InstallerTexts::text(services, "SkipCameraCheck");
    }
    // In French the labels keep the texts they already have, and the lookups below are skipped.
    if (ParametreScript::language == "Fr") {
        return;
    }
    const auto set = [&](Label* label, const std::string& key) {
        label->text = ParametreScript::getString(services, key);
    };
    set(TitleTextEmplacement, "Emplacement");
    set(m_SubTitle, "Absencedobstacles");
    for (std::size_t i = 0; i < m_Text.size(); ++i) {
        set(m_Text[i], "ConsigneRA" + std::to_string(i + 1));
    }
    set(m_CommencerText, "Commencer");
    set(m_AlertCanvasText, "Sansgyroscopevous");
}

void RAAnimationScript::becameActive() {
    const Services& services = runtime().services();
    if (services.gyroscope.present()) {
        services.compass.setEnabled(true);
        services.gyroscope.setEnabled(true);
        services.location.start();
    } else {
        // Written in every language, French included, and again at each activation; opening the
        // panel is left to created.
        m_AlertCanvasText->text = ParametreScript::getString(services, "Sansgyroscopevous");
    }
}

void RAAnimationScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        BackBtnPressed();
    }
}

void RAAnimationScript::CommencerPressed() {
    SceneFadeInOut2::fadeTo(runtime(), Screens::skyView.index);
}

void RAAnimationScript::NextBtnPressed() {
    // Set before the fade is requested, so the choice is in place whenever the tools screen is
    // loaded.
    ParametreScript::toolToLoad = 1;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void RAAnimationScript::BackBtnPressed() {
    SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
}

void RAAnimationScript::CloseAlerte() {
    // Only hides the panel. Nothing in becameActive shows it again, so a closed alert stays closed
    // when the screen is reactivated.
    m_CanvasAlert->setActive(false);
}

// Every animation player on the screen, active or not.
void RAAnimationScript::PlayPause() {
    AnimationPlayer::playPauseAll(runtime().scene(), false);
}

} // namespace dovrel
