/*
 * Runs the main screen: it fills the labels, shows the chosen satellite and its angles, decides
 * whether the installation or the tools may open, and offers a newer version. The satellite comes
 * from the preferences, while the site, the language and the visit flags are static members of
 * ParametreScript and so outlive this controller. Texts are set in created(), the satellite's
 * lines and the version check follow in beforeFirstFrame(), and everyFrame() rewrites a text only
 * when what it depends on has changed. Button presses arrive through the operations registered in
 * bind().
 */
#include "sitemap/MainScript.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/InstallerTexts.hpp"
#include "core/KeyedLabels.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "platform/Http.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/Services.hpp"
#include "platform/System.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "sitemap/VersionBody.hpp"

#include <array>

namespace dovrel {

namespace {

// In the order their texts are set.
constexpr std::array<KeyedLabel<MainScript>, 14> keyedLabels{{
    {"m_TitleText", &MainScript::m_TitleText, "Localisation"},
    {"m_SubTitleText", &MainScript::m_SubTitleText, "Veuillezchoisirunsatellite"},
    {"m_InstallationText", &MainScript::m_InstallationText, "Installation"},
    {"m_OutilsText", &MainScript::m_OutilsText, "Outils"},
    {"m_CommentSat", &MainScript::m_CommentSat, "Cliquezpourchoisirunsatellite"},
    {"m_CommentMarker", &MainScript::m_CommentMarker, "Deplacezlemarqueur"},
    {"m_CommentGPS", &MainScript::m_CommentGPS, "Cliquezicipourcentrer"},
    {"m_CommentChooseSat", &MainScript::m_CommentChooseSat, "Selectionnezpouvoircontinuer"},
    {"m_AfficherReglage", &MainScript::m_AfficherReglage, "Cliquezicipourafficher"},
    {"m_MessageGPS", &MainScript::m_MessageGPS, "ActivezServicedelocalisation"},
    {"m_CommentNextText", &MainScript::m_CommentNextText, "PassezALEtape"},
    {"m_VersionText", &MainScript::m_VersionText, "Update"},
    {"m_versionTextLater", &MainScript::m_versionTextLater, "Later"},
    {"m_InternetText", &MainScript::m_InternetText, "InternetAlert"},
}};

constexpr float versionCheckDelay = 1.0f; // seconds

// The installation button before a satellite is chosen: grey, its caption faded.
constexpr Color waitingFill{0.62f, 0.66f, 0.71f, 1.0f};
constexpr float waitingCaptionAlpha = 0.75f;

} // namespace

// The fields bound as optional may stay null, so each use of them tests the pointer first. The
// help, hint and update panels are used without such a test and have to be in the layout.
void MainScript::bind(Binder& binder) {
    binder.field("m_CanvasHelp", m_CanvasHelp);
    binder.field("m_SatChooseHelp", m_SatChooseHelp);
    binder.field("m_CommentNext", m_CommentNext);
    binder.field("m_CanvasMsgVersion", m_CanvasMsgVersion);
    binder.field("m_SatAnglesText", m_SatAnglesText, Need::Optional);
    binder.field("m_InfoCaption", m_InfoCaption, Need::Optional);
    binder.field("m_InstallationButton", m_InstallationButton, Need::Optional);
    binder.field("m_VersionAvailableText", m_VersionAvailableText, Need::Optional);
    bindKeyedLabels<MainScript>(binder, *this, keyedLabels);
    binder.operation("SelectSatScene", [this] { SelectSatScene(); });
    binder.operation("StartInstallation", [this] { StartInstallation(); });
    binder.operation("ToolsBtnDown", [this] { ToolsBtnDown(); });
    binder.operation("InstallNewVersion", [this] { InstallNewVersion(); });
    binder.operation("NotInstallNewVersion", [this] { NotInstallNewVersion(); });
}

void MainScript::created() {
    setKeyedLabels<MainScript>(*this, keyedLabels, runtime().services());
    if (m_InfoCaption != nullptr) {
        m_InfoCaption->text = InstallerTexts::text(runtime().services(), "InfoCaption");
    }
    // Only a starting text: when a satellite name is stored, SetSatInfos() writes over this same
    // label before the first frame. With "Fr" the layout's own text stays.
    if (SceneObject* line = runtime().scene().find("SatInfoText"); line != nullptr) {
        if (auto* label = line->get<Label>();
            label != nullptr && ParametreScript::language != "Fr") {
            label->text = InstallerTexts::text(runtime().services(), "SatelliteButton");
        }
    }
}

void MainScript::beforeFirstFrame() {
    // The flag is cleared whether or not a request was started, and before its answer is known, so
    // a check that fails is not repeated when the screen is opened again.
    if (ParametreScript::showVersionMsg) {
        // Without a version endpoint there is nothing to ask.
        if (!urlVersion.empty()) {
            startTask(CheckVersion());
        }
        ParametreScript::showVersionMsg = false;
    }
    runtime().services().system.keepScreenAwake(true);
    if (!ParametreScript::isListSceneVisited) {
        m_CanvasHelp->setActive(true);
        ParametreScript::canvasHelpAlreadyShown = true;
    }
    SetSatInfos();
    SetSatAngles();
    // The dimmed look does not disable the button: a press still reaches StartInstallation(),
    // which answers with the hint to choose a satellite.
    if (!ChosenSatellite::isChosen(runtime().services().preferences)) {
        dimInstallation();
    }
}

void MainScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        ToolsBtnDown();
    }
    // Both sides are optionals, so a site that becomes known or is lost counts as a change too,
    // and the angles are computed once per change instead of on every frame.
    if (m_SatAnglesText != nullptr && ParametreScript::centerLocation != anglesSite_) {
        SetSatAngles();
    }
    showLocationCause();
}

void MainScript::SetSatAngles() {
    if (m_SatAnglesText == nullptr) {
        return;
    }
    // Recorded before the early returns, so that the hint and the blank line also count as written
    // for this site. Set any later, a new site without a satellite would make everyFrame() call
    // this again on every frame.
    anglesSite_ = ParametreScript::centerLocation;
    Services& services = runtime().services();
    const std::optional<float> satellite = ChosenSatellite::signedLongitude(services.preferences);
    // The missing satellite is tested first, so its hint appears even when the site is unknown as
    // well. A satellite without a site leaves the line blank.
    if (!satellite) {
        m_SatAnglesText->text = InstallerTexts::text(services, "ChooseSatelliteHint");
        return;
    }
    if (!anglesSite_) {
        m_SatAnglesText->text.clear();
        return;
    }
    const double lat = anglesSite_->latitude;
    const double lon = anglesSite_->longitude;
    m_SatAnglesText->text = InstallerTexts::fill(
        InstallerTexts::text(services, "ChosenAngles"),
        {{"azimuth", formatDegrees(SatCalcul::getAzimuth(lat, lon, *satellite))},
         {"elevation", formatDegrees(SatCalcul::getElevation(lat, lon, *satellite))},
         {"skew", formatDegrees(SatCalcul::getSkew(lat, lon, *satellite))}});
}

void MainScript::dimInstallation() {
    if (m_InstallationButton == nullptr) {
        return;
    }
    if (auto* fill = m_InstallationButton->get<Image>()) {
        fill->color = waitingFill;
    }
    if (auto* caption = m_InstallationButton->getInChildren<Label>()) {
        caption->color.a = waitingCaptionAlpha;
    }
}

// Acts only when the answer about the permission differs from the last one seen; in between, the
// label is left alone.
void MainScript::showLocationCause() {
    const Services& services = runtime().services();
    const bool refused = services.location.permissionRefused();
    if (refused == locationRefused_) {
        return;
    }
    // The ordinary message is saved on the way into the refused state, while the label still holds
    // it. Saving on the way out as well would store the refusal text, and the ordinary message
    // could not be put back.
    if (!locationRefused_) {
        deviceLocationText_ = m_MessageGPS->text;
    }
    locationRefused_ = refused;
    m_MessageGPS->text =
        refused ? InstallerTexts::text(services, "BrowserLocationRefused") : deviceLocationText_;
}

void MainScript::quitting() {
    ChosenSatellite::forget(runtime().services().preferences);
    runtime().services().location.stop();
}

// The label is looked up by name rather than bound, so a layout without it is accepted and nothing
// is written. The stored name alone decides whether there is a satellite to show.
void MainScript::SetSatInfos() {
    SceneObject* found = runtime().scene().find("SatInfoText");
    Label* label = found != nullptr ? found->get<Label>() : nullptr;
    Preferences& preferences = runtime().services().preferences;
    if (label == nullptr || !preferences.hasKey(PreferenceKeys::satName)) {
        return;
    }
    // The longitude is shown as stored, followed by its side, whereas the angles use the signed
    // value. Name "HB", longitude 13 and side "E" give "  HB  13 E".
    label->text = "  " + preferences.getString(PreferenceKeys::satName) + "  " +
                  formatGeneral(preferences.getFloat(PreferenceKeys::satLongitude)) + " " +
                  preferences.getString(PreferenceKeys::satEW);
}

void MainScript::SelectSatScene() {
    ParametreScript::isChoosingOneSatScene = true;
    SceneFadeInOut2::fadeTo(runtime(), Screens::satelliteList.index);
}

void MainScript::StartInstallation() {
    m_CanvasHelp->setActive(false);
    Preferences& preferences = runtime().services().preferences;
    if (!ChosenSatellite::isChosen(preferences)) {
        m_SatChooseHelp->setActive(true);
        return;
    }
    // Reached only with a satellite chosen. ToolsBtnDown() depends on this mark: without it the
    // tools stay closed.
    PreferenceKeys::markVisited(ParametreScript::isRASceneVisited, preferences,
                                PreferenceKeys::isRASceneVisited);
    // Taken before the fade begins, while the active screen is still this one.
    ParametreScript::previousLevel = runtime().activeScreenIndex();
    ParametreScript::isInstallation = true;
    SceneFadeInOut2::fadeTo(runtime(), Screens::siteCheck.index);
}

void MainScript::ToolsBtnDown() {
    m_CanvasHelp->setActive(false);
    // With the list visited, either a chosen satellite or a started installation gets past this
    // test, and the inner test tells them apart. A started installation opens the tools even if no
    // satellite is chosen now; a satellite alone brings the hint about the next step. Anything
    // else brings the hint to choose a satellite.
    if (ParametreScript::isListSceneVisited &&
        (ChosenSatellite::isChosen(runtime().services().preferences) ||
         ParametreScript::isRASceneVisited)) {
        if (ParametreScript::isRASceneVisited) {
            ParametreScript::isInstallation = false;
            runtime().loadScreenPrepared(Screens::tools.index);
        } else {
            m_CommentNext->setActive(true);
        }
    } else {
        m_SatChooseHelp->setActive(true);
    }
}

// Runs as a coroutine, so the frames go on during the delay and the request. A failure ends it
// with a log line at most, and the user sees nothing.
Task MainScript::CheckVersion() {
    co_await seconds(versionCheckDelay);
    const HttpRequestPtr www = runtime().services().http.get(urlVersion, HttpBody::Text);
    co_await www;
    Log& log = runtime().services().log;
    if (!www->error.empty()) {
        log.info("Erreur de connexion pour vérifier la version : " + www->error);
        co_return;
    }
    const VersionBody published = VersionBody::read(www->text);
    if (published.form == VersionBody::Form::Ignored) {
        co_return;
    }
    if (published.form == VersionBody::Form::Unreadable) {
        log.info("www.text =" + www->text);
        co_return;
    }
    // Only a strictly greater number opens the panel: with 2.5 running, a published 2.6 is
    // offered, while 2.5 or 2.4 is just logged. The optional line is filled before the panel is
    // shown.
    if (published.number > ParametreScript::version) {
        if (m_VersionAvailableText != nullptr) {
            m_VersionAvailableText->text =
                InstallerTexts::fill(InstallerTexts::text(runtime().services(), "VersionAvailable"),
                                     {{"version", formatGeneral(published.number)}});
        }
        m_CanvasMsgVersion->setActive(true);
    } else {
        log.info("Version actuel =" + formatGeneral(ParametreScript::version) +
                 " version distante=" + formatGeneral(published.number));
    }
}

void MainScript::InstallNewVersion() {
    m_CanvasMsgVersion->setActive(false);
    const std::string& language = ParametreScript::language;
    // Any language other than the three tested gets the urlAppEs page, so a language added later
    // needs its own branch here to have its own page.
    const std::string& page = language == "Fr"   ? urlAppFr
                              : language == "En" ? urlAppEn
                              : language == "Po" ? urlAppPo
                                                 : urlAppEs;
    runtime().services().system.openUri(page);
}

void MainScript::NotInstallNewVersion() {
    m_CanvasMsgVersion->setActive(false);
}

} // namespace dovrel
