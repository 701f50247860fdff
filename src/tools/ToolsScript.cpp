/*
 * Runs the tools screen, where a single code, ParametreScript::toolToLoad, carries the wanted
 * panel across a screen load. The plumb-line and compass buttons do not switch panels themselves:
 * they set the code and fade to this same screen, and becameActive then reads it, opens the panel
 * and resets it. The other buttons that leave go to the sky view, the main screen or the signal
 * step. Binding has to come first, since the later methods use the panel and label pointers
 * without checking them.
 */
#include "tools/ToolsScript.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/InstallerTexts.hpp"
#include "core/KeyedLabels.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/Runtime.hpp"

#include <array>

namespace dovrel {

namespace {

using Keyed = KeyedLabel<ToolsScript>;
// Each row joins a bound name, the member that receives the label and the key of its text. Keys
// are separate from names: two labels share "Outils", while the plumb line's button and title have
// different keys. The size must follow the rows: one row too many does not compile, and one too
// few leaves an empty entry at the end.
constexpr std::array<Keyed, 23> labels{{
    {"TitleTextOutils", &ToolsScript::TitleTextOutils, "Outils"},
    {"TextInstallation", &ToolsScript::TextInstallation, "Installation"},
    {"TextOutilsDock", &ToolsScript::TextOutilsDock, "Outils"},
    {"TextFilAPlomb", &ToolsScript::TextFilAPlomb, "FilplombBtn"},
    {"TextSats", &ToolsScript::TextSats, "Satellites"},
    {"TextBoussole", &ToolsScript::TextBoussole, "Boussole"},
    {"TitreVerifSupport", &ToolsScript::TitreVerifSupport, "Verificationdusupport"},
    {"TextGuideMatFixation", &ToolsScript::TextGuideMatFixation, "Lematde"},
    {"TextCommencer", &ToolsScript::TextCommencer, "Commencer"},
    {"TitleTextPolarisation", &ToolsScript::TitleTextPolarisation, "Polarisation"},
    {"TextGuideMettezVous", &ToolsScript::TextGuideMettezVous, "Mettezvousen"},
    {"TitreTournerLaTETE", &ToolsScript::TitreTournerLaTETE, "Tournerlatete"},
    {"TitleTextElevation", &ToolsScript::TitleTextElevation, "Elevation"},
    {"TextGuideApresAvoir", &ToolsScript::TextGuideApresAvoir, "Apresavoirdesserre"},
    {"TitreReglerElevSur", &ToolsScript::TitreReglerElevSur, "Reglerlelevation"},
    {"TitleTextOrientation", &ToolsScript::TitleTextOrientation, "Orientation"},
    {"TitleTextFilAPlomb", &ToolsScript::TitleTextFilAPlomb, "Filplomb"},
    {"TitleTextFinalisation", &ToolsScript::TitleTextFinalisation, "Finalisation"},
    {"Text1GuideVousDevezMaintenant", &ToolsScript::Text1GuideVousDevezMaintenant,
     "Vousdevezmaintenant"},
    {"Text2GuideVoiciUnRecap", &ToolsScript::Text2GuideVoiciUnRecap, "Voiciunrecapitulatif"},
    {"Text3GuideElevAzimPolar", &ToolsScript::Text3GuideElevAzimPolar,
     "ElevationAzimutPolarisation"},
    {"Titre1AffinerLesRegl", &ToolsScript::Titre1AffinerLesRegl, "Affinerlesreglages"},
    {"TextTerminer", &ToolsScript::TextTerminer, "Terminer"},
}};

} // namespace

// The strings are the names by which fields and operations are found, so renaming a member here
// does not rename them. The operations capture this and must not be called after the controller is
// gone.
void ToolsScript::bind(Binder& binder) {
    binder.field("mainCanvas", mainCanvas);
    binder.field("filCanvas", filCanvas);
    binder.field("m_PolarisationCanvas", m_PolarisationCanvas);
    binder.field("m_ElavationCanvas", m_ElavationCanvas);
    binder.field("m_CompassCanvas", m_CompassCanvas);
    binder.field("m_FinalisationCanvas", m_FinalisationCanvas);
    binder.field("m_versionText", m_versionText);
    binder.field("TextSignal", TextSignal);
    bindKeyedLabels<ToolsScript>(binder, *this, labels);
    binder.operation("FilAPlombPressed", [this] { FilAPlombPressed(); });
    binder.operation("CompassPressed", [this] { CompassPressed(); });
    binder.operation("SatellitesPressed", [this] { SatellitesPressed(); });
    binder.operation("InstallBtnDown", [this] { InstallBtnDown(); });
    binder.operation("SignalPressed", [this] { SignalPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("ShowFilAPlomb", [this] { ShowFilAPlomb(); });
    binder.operation("ShowCompass", [this] { ShowCompass(); });
    binder.operation("Finalisation", [this] { Finalisation(); });
}

// The version and the signal button's text are set apart from the table: the first is not
// translated, the second comes from InstallerTexts.
void ToolsScript::created() {
    m_versionText->text = "Pro V " + formatFixed(ParametreScript::version, 2);
    setKeyedLabels<ToolsScript>(*this, labels, runtime().services());
    TextSignal->text = InstallerTexts::text(runtime().services(), "SignalTool");
}

void ToolsScript::becameActive() {
    switch (ParametreScript::toolToLoad) {
    case ToolToLoad::plumbLine:
        ShowFilAPlomb();
        break;
    case ToolToLoad::polarisation:
        open(m_PolarisationCanvas);
        break;
    case ToolToLoad::elevation:
        open(m_ElavationCanvas);
        break;
    case ToolToLoad::compass:
        ShowCompass();
        break;
    case ToolToLoad::summary:
        Finalisation();
        break;
    // The menu code and unknown codes open no panel and leave the canvases as they were loaded.
    default:
        break;
    }
    // Used up once read: without this, the next load of the screen that sets no code of its own
    // would open the same panel again.
    ParametreScript::toolToLoad = ToolToLoad::menu;
}

void ToolsScript::quitting() {
    ChosenSatellite::forget(runtime().services().preferences);
    runtime().services().location.stop();
}

// The code must be set before the fade, because the newly loaded screen reads it when it becomes
// active.
void ToolsScript::FilAPlombPressed() {
    ParametreScript::toolToLoad = ToolToLoad::plumbLine;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void ToolsScript::CompassPressed() {
    ParametreScript::toolToLoad = ToolToLoad::compass;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void ToolsScript::SatellitesPressed() {
    const int current = runtime().activeScreenIndex();
    // Records the screen to come back to, taken while this one is still active.
    ParametreScript::previousLevel = current;
    runtime().services().log.info("ToolsScript SatellitesPressed: the sky view returns to " +
                                  std::to_string(current));
    SceneFadeInOut2::fadeTo(runtime(), Screens::skyView.index);
}

void ToolsScript::InstallBtnDown() {
    runtime().loadScreenPrepared(Screens::main.index);
}

void ToolsScript::SignalPressed() {
    // Clears any code left over, so that a later load of the tools screen starts on the menu
    // unless another tool is asked for.
    ParametreScript::toolToLoad = ToolToLoad::menu;
    SceneFadeInOut2::fadeTo(runtime(), Screens::signal.index);
}

// Works in place, without a load, and closes only the plumb-line panel; another open panel would
// stay active beside the menu.
void ToolsScript::BackBtnPressed() {
    mainCanvas->setActive(true);
    filCanvas->setActive(false);
}

void ToolsScript::ShowFilAPlomb() {
    open(filCanvas);
}

void ToolsScript::ShowCompass() {
    open(m_CompassCanvas);
}

void ToolsScript::Finalisation() {
    open(m_FinalisationCanvas);
}

// Hides the menu but no other panel, so it expects that none is open yet. That holds after a fresh
// load, where becameActive opens at most one.
void ToolsScript::open(SceneObject* panel) {
    mainCanvas->setActive(false);
    panel->setActive(true);
}

} // namespace dovrel
