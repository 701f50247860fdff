#pragma once

#include "core/ExternalAddresses.hpp"
#include "core/GoogleMapLocation.hpp"
#include "runtime/Controller.hpp"
#include "sitemap/SiteMapSettings.hpp"

#include <optional>
#include <string>

namespace dovrel {

class Label;

// The main screen's buttons, labels and hints: choosing the satellite, starting the guided
// installation, opening the tools, the update check once per run, and at quit forgetting the
// chosen satellite and stopping the location service.
class MainScript final : public Controller {
public:
    void bind(Binder& binder) override;
    // The labels' texts by key, unless the language is "Fr".
    void created() override;
    // The update check (once per run), the screen kept awake, the help overlay until a satellite
    // was ever chosen, the chosen satellite's line.
    void beforeFirstFrame() override;
    // The back key acts as the tools button; the chosen satellite's angles follow the site.
    void everyFrame() override;
    void quitting() override;

    // The object named "SatInfoText" shows the chosen satellite: "  NAME  LONGITUDE SIDE".
    void SetSatInfos();
    // Under the satellite's line, its three angles from the site ("Az 158.02°  El 31.61°  Skew
    // -14.25°"), or the hint to choose one.
    void SetSatAngles();
    // Opens the satellite list screen to choose the satellite to install.
    void SelectSatScene();
    // Fades to the site check screen once a satellite is chosen; otherwise the hint to choose.
    void StartInstallation();
    // Opens the tools once a satellite was chosen and the installation started on this device;
    // otherwise the hint of what to do first.
    void ToolsBtnDown();

    // The version-check task: the published version, and the update panel when it is newer.
    Task CheckVersion();
    // The update panel's buttons: the store page of the language, or just closing the panel.
    void InstallNewVersion();
    void NotInstallNewVersion();

    // Layout objects.
    SceneObject* m_CanvasHelp = nullptr;
    SceneObject* m_SatChooseHelp = nullptr;
    SceneObject* m_CommentNext = nullptr;
    Label* m_TitleText = nullptr;
    Label* m_SubTitleText = nullptr;
    Label* m_InstallationText = nullptr;
    Label* m_OutilsText = nullptr;
    Label* m_CommentSat = nullptr;
    Label* m_CommentMarker = nullptr;
    Label* m_CommentGPS = nullptr;
    Label* m_CommentChooseSat = nullptr;
    Label* m_AfficherReglage = nullptr;
    Label* m_MessageGPS = nullptr;
    Label* m_CommentNextText = nullptr;
    SceneObject* m_CanvasMsgVersion = nullptr;
    Label* m_VersionText = nullptr;
    Label* m_versionTextLater = nullptr;
    Label* m_InternetText = nullptr;
    // Beside the described labels, each optional: the angles line, the caption of the
    // satellite-information button, the installation button (dimmed until a satellite is
    // chosen) and the update panel's line naming the version offered.
    Label* m_SatAnglesText = nullptr;
    Label* m_InfoCaption = nullptr;
    SceneObject* m_InstallationButton = nullptr;
    Label* m_VersionAvailableText = nullptr;

    // Addresses, from the settings.
    std::string urlVersion = SiteMapSettings::installed.versionAddress();
    std::string urlAppFr = ExternalAddresses::storePage("Fr");
    std::string urlAppEn = ExternalAddresses::storePage("En");
    std::string urlAppPo = ExternalAddresses::storePage("Po");
    std::string urlAppEs = ExternalAddresses::storePage("Es");

private:
    // Gives the installation button the look of one that waits for a satellite.
    void dimInstallation();

    std::optional<GoogleMapLocation> anglesSite_; // the site the angles line was written for
};

} // namespace dovrel
