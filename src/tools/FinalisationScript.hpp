#pragma once

#include "runtime/Controller.hpp"

#include <optional>
#include <string>

namespace dovrel {

class Label;

// The summary panel: azimuth, elevation and skew of the chosen satellite together, and beside
// the azimuth the one a hand compass reads (m_MagneticText, hidden without a satellite or
// outside the magnetic model's period). Computed each time the panel becomes active. Beside them
// (each optional in the layout): the satellite and the site named, the dish's offset and the
// bracket's value, the magnetic azimuth as large as the true one; the summary is kept as the last
// installation ("lastInstallation") and can be shared through the platform.
class FinalisationScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void becameActive() override;
    void everyFrame() override;

    // During the installation back to the orientation screen; otherwise the menu of this
    // screen, in place.
    void BackBtnPressed();
    // The main screen.
    void HomeBtnPressed();
    // Hands the summary's text to the platform's sharing (a share sheet, or a file and the
    // clipboard).
    void ShareInstallation();

    Label* m_AzimutText = nullptr;
    Label* m_ElevationText = nullptr;
    Label* m_PolarisationText = nullptr;
    SceneObject* m_MainCanvas = nullptr;
    SceneObject* m_TitleBarProgression = nullptr;
    Label* m_MagneticText = nullptr;
    // Optional: when the sun stands at the azimuth today, local time (SunAzimuthTimeText);
    // hidden without a satellite or when it does not.
    Label* m_SunTimeText = nullptr;
    Label* m_SatelliteText = nullptr;
    Label* m_SiteText = nullptr;
    Label* m_DishText = nullptr;
    Label* m_MagneticCaption = nullptr;
    Label* m_MagneticValue = nullptr;
    SceneObject* m_ShareButton = nullptr;

    // The summary as text, one line each: the title, the satellite, the site, the angles, the
    // magnetic azimuth, the dish. Empty without a satellite.
    std::string summaryText;

private:
    // Without a satellite chosen: the kept last installation named, and summaryText its text.
    void showLastInstallation();
    // The additions of a satellite and a site shown, and summaryText.
    void describe(float azimuth, float elevation, float skew, double latitude, double longitude,
                  const std::optional<std::string>& magnetic);
};

} // namespace dovrel
