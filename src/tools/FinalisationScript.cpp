/*
 * Gathers the pointing angles, the site and the dish's offset into labels and one text to share.
 * On activation becameActive computes the angles from the stored choice and describe builds
 * summaryText from them; when there is no choice, showLastInstallation loads the text stored
 * earlier. An empty summaryText therefore means that there is nothing to share, and the share
 * button follows it. The stored text is read by line position, which ties showLastInstallation to
 * the line order in describe.
 */
#include "tools/FinalisationScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/MagneticAzimuthText.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/SunAzimuthTimeText.hpp"
#include "geometry/NumberText.hpp"
#include "platform/Preferences.hpp"
#include "platform/Services.hpp"
#include "platform/System.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/PointingInputs.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace dovrel {

namespace {

// A position as every screen writes it: "19.2° E", the side letters of the language.
std::string position(const ParametreScript::StringServices& services, double degrees, int decimals,
                     const char* positive, const char* negative) {
    // The sign goes into the letter: -5.0 with one decimal is written as 5.0° and the text for
    // negative, and zero takes the positive one.
    return formatFixed(std::fabs(degrees), decimals) + "° " +
           InstallerTexts::text(services, degrees < 0.0 ? negative : positive);
}

} // namespace

void FinalisationScript::bind(Binder& binder) {
    binder.field("m_AzimutText", m_AzimutText);
    binder.field("m_ElevationText", m_ElevationText);
    binder.field("m_PolarisationText", m_PolarisationText);
    binder.field("m_MainCanvas", m_MainCanvas);
    binder.field("m_TitleBarProgression", m_TitleBarProgression);
    binder.field("m_MagneticText", m_MagneticText);
    binder.field("m_SunTimeText", m_SunTimeText, Need::Optional);
    binder.field("m_SatelliteText", m_SatelliteText, Need::Optional);
    binder.field("m_SiteText", m_SiteText, Need::Optional);
    binder.field("m_DishText", m_DishText, Need::Optional);
    binder.field("m_MagneticCaption", m_MagneticCaption, Need::Optional);
    binder.field("m_MagneticValue", m_MagneticValue, Need::Optional);
    binder.field("m_ShareButton", m_ShareButton, Need::Optional);
    binder.operation("ShareInstallation", [this] { ShareInstallation(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("HomeBtnPressed", [this] { HomeBtnPressed(); });
}

void FinalisationScript::becameActive() {
    Services& services = runtime().services();
    std::optional<std::string> magnetic;
    std::optional<std::string> sunTime;
    // An empty text is the sign to fall back on the last installation, so one from an earlier
    // activation must not remain.
    summaryText.clear();
    if (const auto inputs = PointingInputs::chosen(services.preferences)) {
        const float azimuth = inputs->azimuth();
        const float elevation = inputs->elevation();
        const float skew = inputs->skew();
        m_AzimutText->text = formatDegrees(azimuth);
        m_ElevationText->text = formatDegrees(elevation);
        m_PolarisationText->text = formatDegrees(skew);
        magnetic = MagneticAzimuthText::line(services, azimuth, inputs->siteLatitude,
                                             inputs->siteLongitude, services.system.today());
        sunTime = SunAzimuthTimeText::line(services, azimuth, inputs->siteLatitude,
                                           inputs->siteLongitude);
        describe(azimuth, elevation, skew, inputs->siteLatitude, inputs->siteLongitude, magnetic);
    }
    if (summaryText.empty()) {
        showLastInstallation();
    }
    if (m_ShareButton != nullptr) {
        if (auto* caption = m_ShareButton->getInChildren<Label>()) {
            caption->text = InstallerTexts::text(services, "Share");
        }
        m_ShareButton->setActive(!summaryText.empty());
    }
    m_MagneticText->text = magnetic.value_or("");
    m_MagneticText->object().setActive(magnetic.has_value());
    if (m_SunTimeText != nullptr) {
        m_SunTimeText->text = sunTime.value_or("");
        m_SunTimeText->object().setActive(sunTime.has_value());
    }
    if (!ParametreScript::isInstallation) {
        m_TitleBarProgression->setActive(false);
    }
}

void FinalisationScript::describe(float azimuth, float elevation, float skew, double latitude,
                                  double longitude, const std::optional<std::string>& magnetic) {
    Services& services = runtime().services();
    Preferences& preferences = services.preferences;
    const auto text = [&](const char* key) { return InstallerTexts::text(services, key); };
    // satLongitude is negated when satEW is "W", as position tells the sides apart by sign: 30
    // with "W" becomes -30 and is written as 30.0° with the West text. Any other satEW counts as
    // east.
    const std::string satellite = InstallerTexts::fill(
        text("SummarySatellite"),
        {{"name", preferences.getString(PreferenceKeys::satName)},
         {"position", position(services,
                               preferences.getString(PreferenceKeys::satEW) == "W"
                                   ? -preferences.getFloat(PreferenceKeys::satLongitude)
                                   : preferences.getFloat(PreferenceKeys::satLongitude),
                               1, "East", "West")}});
    const std::string site = InstallerTexts::fill(
        text("SummarySite"), {{"latitude", position(services, latitude, 6, "North", "South")},
                              {"longitude", position(services, longitude, 6, "East", "West")}});
    const float offset = preferences.getFloat(PreferenceKeys::dishOffset, 0.0f);
    // A stored offset that is not a finite number is written as 0°, the value DishTiltScript also
    // falls back to.
    const std::string dish = InstallerTexts::fill(
        text("SummaryDish"),
        {{"offset", formatGeneral(std::isfinite(offset) ? offset : 0.0f) + "°"},
         {"bracket", formatDegrees(elevation)}});
    // The bare number for the caption and value pair; the magnetic parameter is a finished line
    // and goes into the summary.
    const std::optional<float> bearing =
        MagneticAzimuthText::bearing(azimuth, latitude, longitude, services.system.today());
    for (auto [label, value] : {std::pair{m_SatelliteText, satellite}, std::pair{m_SiteText, site},
                                std::pair{m_DishText, dish}}) {
        // These labels are optional in bind; summaryText is built from the strings, so it is
        // complete without them.
        if (label != nullptr) {
            label->text = value;
        }
    }
    // Caption and value go together: if the layout has just one of them, neither is filled, and
    // without a bearing both are emptied.
    if (m_MagneticCaption != nullptr && m_MagneticValue != nullptr) {
        m_MagneticCaption->text = bearing ? text("SummaryMagnetic") : "";
        m_MagneticValue->text = bearing ? formatFixed(*bearing, 1) + "°" : "";
    }
    const std::string angles =
        InstallerTexts::fill(text("ChosenAngles"), {{"azimuth", formatDegrees(azimuth)},
                                                    {"elevation", formatDegrees(elevation)},
                                                    {"skew", formatDegrees(skew)}});
    // The satellite must stay at index 1 and the site at index 2, where showLastInstallation looks
    // for them, also in texts already stored. The optional magnetic line comes after both, so it
    // shifts neither.
    summaryText = text("ShareTitle") + "\n" + satellite + "\n" + site + "\n" + angles + "\n" +
                  (magnetic ? *magnetic + "\n" : "") + dish + "\n";
    // Opening the panel outside an installation leaves the stored text as it was.
    if (ParametreScript::isInstallation) {
        preferences.setString(PreferenceKeys::lastInstallation, summaryText);
    }
}

void FinalisationScript::showLastInstallation() {
    Services& services = runtime().services();
    // summaryText then stays empty and becameActive hides the share button.
    if (!services.preferences.hasKey(PreferenceKeys::lastInstallation)) {
        return;
    }
    summaryText = services.preferences.getString(PreferenceKeys::lastInstallation);
    // Its lines: the title, the satellite, the site, then the rest.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < summaryText.size();) {
        // find gives npos on a last line without a newline, and min turns that into the end of the
        // text. Two lines that both end in a newline give two entries: after the second one at
        // equals the size and the loop ends, so no empty line is added.
        const std::size_t end = std::min(summaryText.find('\n', at), summaryText.size());
        lines.push_back(summaryText.substr(at, end - at));
        at = end + 1;
    }
    // A text with fewer lines leaves the label as it is.
    if (m_SatelliteText != nullptr && lines.size() > 1) {
        m_SatelliteText->text = InstallerTexts::fill(
            InstallerTexts::text(services, "LastInstallation"), {{"satellite", lines[1]}});
    }
    if (m_SiteText != nullptr && lines.size() > 2) {
        m_SiteText->text = lines[2];
    }
}

void FinalisationScript::ShareInstallation() {
    if (!summaryText.empty()) {
        runtime().services().system.shareText(
            InstallerTexts::text(runtime().services(), "ShareTitle"), summaryText);
    }
}

void FinalisationScript::everyFrame() {
    // Unlike BackBtnPressed, the back key goes to the main screen in either mode.
    if (runtime().services().input.backKeyDown()) {
        SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
    }
}

// During the installation this changes the screen; otherwise the screen stays, m_MainCanvas is
// shown again and this panel switches itself off.
void FinalisationScript::BackBtnPressed() {
    if (ParametreScript::isInstallation) {
        SceneFadeInOut2::fadeTo(runtime(), Screens::orientation.index);
        return;
    }
    m_MainCanvas->setActive(true);
    object().setActive(false);
}

void FinalisationScript::HomeBtnPressed() {
    SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
}

} // namespace dovrel
