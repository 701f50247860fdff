/*
 * Sets up the sky view's markers before the first frame, then polls the back key and blinks the
 * hint to turn the phone. LoadSatellittes takes the favourites and the chosen satellite from the
 * preferences and passes them to ShowSatellite, which works out azimuth and elevation from the
 * site held in ParametreScript and places an instance of the prefab. The ways off the screen share
 * one order: stop the camera, set the ParametreScript flags, then start the fade.
 */
#include "skyview/RASatScript.hpp"

#include "catalogue/SatelliteCatalogue.hpp"
#include "core/ChosenSatellite.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "geometry/SatCalcul.hpp"
#include "math/Angles.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "skyview/SatelliteLabel.hpp"
#include "skyview/SkyMarker.hpp"
#include "skyview/WebcamTextureScript.hpp"
#include "text/NumberReader.hpp"

#include <cmath>

namespace dovrel {

namespace {

bool landscape(Orientation orientation) {
    return orientation == Orientation::LandscapeLeft || orientation == Orientation::LandscapeRight;
}

} // namespace

void RASatScript::bind(Binder& binder) {
    binder.field("m_SatellitePrefab", m_SatellitePrefab);
    binder.field("m_NextBtn", m_NextBtn);
    binder.field("m_TitleBarProgression", m_TitleBarProgression);
    binder.field("m_BackGroundGO", m_BackGroundGO);
    binder.field("m_TurnPhone", m_TurnPhone);
    binder.field("m_LabelArea", m_LabelArea, Need::Optional);
    binder.operation("ChooseSat", [this] { ChooseSat(); });
    binder.operation("Next", [this] { Next(); });
    binder.operation("Back", [this] { Back(); });
}

void RASatScript::beforeFirstFrame() {
    // Without a gyroscope no marker is made, while the navigation and the turn hint go on working.
    if (runtime().services().gyroscope.present()) {
        LoadSatellittes();
    }
}

void RASatScript::becameActive() {
    m_NextBtn->setActive(ParametreScript::isInstallation);
    m_TitleBarProgression->setActive(ParametreScript::isInstallation);
}

void RASatScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        Back();
    }
    blinkTurnPhone();
}

void RASatScript::blinkTurnPhone() {
    if (landscape(runtime().services().deviceOrientation.orientation())) {
        // Whole seconds since the screen loaded drive the blink: at 4.2 s the second is 4, even,
        // so the hint shows; at 5.7 s it is 5 and the hint is hidden.
        const auto second =
            static_cast<long long>(std::floor(runtime().clock().timeSinceScreenLoaded()));
        m_TurnPhone->setActive(second % 2 == 0);
    } else if (m_TurnPhone->activeSelf()) {
        // Leaving landscape during an even second would otherwise leave the hint standing.
        m_TurnPhone->setActive(false);
    }
}

void RASatScript::quitting() {
    ChosenSatellite::forget(runtime().services().preferences);
    runtime().services().location.stop();
}

void RASatScript::LoadSatellittes() {
    Preferences& preferences = runtime().services().preferences;
    loadFavourites(SatelliteLabel::chosenKey(preferences));
    // The chosen satellite's marker comes last, so it is drawn over the favourites around it.
    if (const std::optional<std::string> label = SatelliteLabel::chosenLabel(preferences)) {
        // A chosen satellite without a signed longitude gets its marker at longitude 0.
        ShowSatellite(*label, ChosenSatellite::signedLongitude(preferences).value_or(0.0f), true);
    }
}

void RASatScript::loadFavourites(const std::string& chosenKey) {
    Preferences& preferences = runtime().services().preferences;
    if (!preferences.hasKey(PreferenceKeys::favorisSatellitesList)) {
        return;
    }
    const std::string favourites = preferences.getString(PreferenceKeys::favorisSatellitesList);
    for (const std::string_view entry : SatelliteCatalogue::entries(favourites)) {
        // Compared before trimming: the chosen satellite is not drawn twice.
        if (entry == chosenKey) {
            continue;
        }
        const auto fields = SatelliteCatalogue::fields(entry);
        if (!fields) {
            // An entry that does not split into its three fields is passed over, and the remaining
            // favourites still get their markers.
            continue;
        }
        const float longitude = readLenientFloat((*fields)[1]);
        // The label keeps the fields as they are written in the list; the parsed number, signed by
        // the third field, serves only to place the marker.
        ShowSatellite(SatelliteLabel::join(*fields), signedLongitude(longitude, (*fields)[2]),
                      false);
    }
}

SceneObject* RASatScript::ShowSatellite(const std::string& name, float lng, bool selected) {
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    if (!site) {
        // The test comes before the instantiation, so an unknown site leaves no unplaced marker
        // under the background.
        return nullptr;
    }
    SceneObject& marker = runtime().instantiate(*m_SatellitePrefab, m_BackGroundGO);
    const double satellite = static_cast<double>(lng);
    const float az = SatCalcul::getAzimuth(site->latitude, site->longitude, satellite);
    const float el = SatCalcul::getElevation(site->latitude, site->longitude, satellite);
    Label3D* label = marker.getInChildren<Label3D>();
    if (label != nullptr) {
        label->text = name;
        label->priority = selected ? 1.0f : 0.0f;
        label->area = m_LabelArea;
    }
    SkyMarker::place(marker, az, el);
    if (selected && label != nullptr) {
        label->color = selectedColor;
    }
    return &marker;
}

void RASatScript::stopCamera() {
    // The feed is looked up on the background object at each call, and a background without one is
    // accepted.
    if (auto* feed = m_BackGroundGO->get<WebcamTextureScript>()) {
        feed->StopCamera();
    }
}

void RASatScript::Back() {
    stopCamera();
    ParametreScript::isCommingBackFromList = false;
    SceneFadeInOut2::fadeTo(runtime(), ParametreScript::previousLevel);
}

void RASatScript::Next() {
    stopCamera();
    ParametreScript::isCommingBackFromList = false;
    ParametreScript::toolToLoad = 1;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void RASatScript::ChooseSat() {
    stopCamera();
    ParametreScript::isChoosingOneSatScene = false;
    // Back and Next clear this flag, so it is set only on the way to the list.
    ParametreScript::isCommingBackFromList = true;
    SceneFadeInOut2::fadeTo(runtime(), Screens::satelliteList.index);
}

} // namespace dovrel
