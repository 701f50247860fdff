#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Label;

// The tools screen: the tools menu and one panel per tool. Each entry is a fresh load of the
// screen; when it becomes active it opens the panel that ParametreScript::toolToLoad names
// (1 plumb line, 2 polarisation, 3 elevation, 4 compass, 5 summary; anything else opens none)
// and sets the code back to 0. Quitting while it is loaded forgets the chosen satellite and
// stops the location service.
class ToolsScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;
    void quitting() override;

    // The menu's buttons.
    void FilAPlombPressed();
    void CompassPressed();
    void SatellitesPressed();
    void InstallBtnDown();
    // Opens the signal step alone.
    void SignalPressed();
    // Shows the menu, hides the plumb-line panel.
    void BackBtnPressed();
    // Panel switches: hide the menu, show that panel.
    void ShowFilAPlomb();
    void ShowCompass();
    void Finalisation();

    // Panels.
    SceneObject* mainCanvas = nullptr;
    SceneObject* filCanvas = nullptr;
    SceneObject* m_PolarisationCanvas = nullptr;
    SceneObject* m_ElavationCanvas = nullptr;
    SceneObject* m_CompassCanvas = nullptr;
    SceneObject* m_FinalisationCanvas = nullptr;
    // "Pro V " and the version with two decimals, in every language.
    Label* m_versionText = nullptr;

    // The texts of the menu and of the step panels' titles and guides.
    Label* TitleTextOutils = nullptr;
    Label* TextInstallation = nullptr;
    Label* TextOutilsDock = nullptr;
    Label* TextFilAPlomb = nullptr;
    Label* TextSats = nullptr;
    Label* TextBoussole = nullptr;
    Label* TitreVerifSupport = nullptr;
    Label* TextGuideMatFixation = nullptr;
    Label* TextCommencer = nullptr;
    Label* TitleTextPolarisation = nullptr;
    Label* TextGuideMettezVous = nullptr;
    Label* TitreTournerLaTETE = nullptr;
    Label* TitleTextElevation = nullptr;
    Label* TextGuideApresAvoir = nullptr;
    Label* TitreReglerElevSur = nullptr;
    Label* TitleTextOrientation = nullptr;
    Label* TitleTextFilAPlomb = nullptr;
    Label* TitleTextFinalisation = nullptr;
    Label* Text1GuideVousDevezMaintenant = nullptr;
    Label* Text2GuideVoiciUnRecap = nullptr;
    Label* Text3GuideElevAzimPolar = nullptr;
    Label* Titre1AffinerLesRegl = nullptr;
    Label* TextTerminer = nullptr;
    // The signal button's text, from the installer's texts in every language.
    Label* TextSignal = nullptr;

private:
    // Hides the menu and shows panel.
    void open(SceneObject* panel);
};

} // namespace dovrel
