#include "catalogue/SelectSatScript.hpp"

#include "catalogue/FavouriteMark.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Satellite.hpp"
#include "core/Screens.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "runtime/Button.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

void SelectSatScript::bind(Binder& binder) {
    binder.operation("SelectSat", [this] { SelectSat(); });
}

void SelectSatScript::beforeFirstFrame() {
    if (Label* label = object().getInChildren<Label>()) {
        label->text = labelText(satName, satLongitude, satEW);
    }
}

std::string SelectSatScript::labelText(const std::string& name, float longitude,
                                       const std::string& orientation) {
    return formatFixed(longitude, 1) + " " + orientation + "   " + name;
}

void SelectSatScript::SelectSat() {
    if (ParametreScript::isChoosingOneSatScene) {
        choose();
    } else {
        toggleMark();
    }
}

void SelectSatScript::choose() {
    LoadSatListScript* screen = LoadSatListScript::find(runtime());
    const float longitude = signedLongitude(satLongitude, satEW);
    if (const auto& site = ParametreScript::centerLocation;
        site && SatCalcul::getElevation(site->latitude, site->longitude, longitude) < 0.0f) {
        if (screen != nullptr) {
            screen->ShowSatInvisibleMessage();
        }
        return;
    }
    Preferences& preferences = runtime().services().preferences;
    preferences.setString(PreferenceKeys::satName, satName);
    preferences.setFloat(PreferenceKeys::satLongitude, satLongitude);
    preferences.setString(PreferenceKeys::satEW, satEW);
    PreferenceKeys::markVisited(ParametreScript::isListSceneVisited, preferences,
                                PreferenceKeys::isListSceneVisited);
    if (screen != nullptr) {
        screen->FavorisDefaukltList();
    }
    runtime().loadScreen(Screens::main.index);
}

void SelectSatScript::toggleMark() {
    if (Button* button = object().get<Button>()) {
        FavouriteMark::set(*button, !FavouriteMark::isMarked(*button));
    }
}

} // namespace dovrel
