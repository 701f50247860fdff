/*
 * Fills one satellite row and handles its tap. The row's fields must be set before the first
 * frame, when the label, the angles and the tick are written from them. A tap follows the mode in
 * ParametreScript: choosing checks the elevation, stores the satellite in the preferences, has the
 * list screen store default favourites and loads the main screen, while marking flips the button's
 * mark and redraws the tick. The mark is kept through FavouriteMark on the button, not here, so
 * the tick follows a change made elsewhere only once refreshTick is called.
 */
#include "catalogue/SelectSatScript.hpp"

#include "catalogue/FavouriteMark.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Satellite.hpp"
#include "core/Screens.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "runtime/Button.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

namespace {

// The row's parts beside its label, each optional in the template.
constexpr std::string_view labelName = "SatButtonText";
constexpr std::string_view tickName = "SatTick";
constexpr std::string_view elevationName = "SatElevation";
constexpr std::string_view azimuthName = "SatAzimuth";

constexpr Color lowColor{0.55f, 0.59f, 0.65f, 1.0f};
// The tick's plate: bright when ticked, a faint box for a favourite not marked.
constexpr Color tickPlate{1.0f, 0.835f, 0.29f, 1.0f};
constexpr Color emptyPlate{1.0f, 1.0f, 1.0f, 0.16f};

// Null both when the row has no such part and when the part holds no label; callers must check.
Label* labelOn(const SceneObject& row, std::string_view name) {
    SceneObject* o = row.findChild(name);
    return o != nullptr ? o->getInChildren<Label>() : nullptr;
}

} // namespace

void SelectSatScript::bind(Binder& binder) {
    binder.operation("SelectSat", [this] { SelectSat(); });
}

void SelectSatScript::beforeFirstFrame() {
    Label* label = labelOn(object(), labelName);
    // A template without the named label part still gets its text, in the label found by searching
    // the whole row.
    if (label == nullptr) {
        label = object().getInChildren<Label>();
    }
    if (label != nullptr) {
        label->text = labelText(satName, satLongitude, satEW);
    }
    writeAngles();
    refreshTick();
}

void SelectSatScript::writeAngles() {
    Label* elevationLabel = labelOn(object(), elevationName);
    Label* azimuthLabel = labelOn(object(), azimuthName);
    const auto& site = ParametreScript::centerLocation;
    // One missing pattern is enough to blank both angles. Clearing the labels keeps any text the
    // template put there from showing as if it were an angle.
    if (!site || elevationPattern.empty() || azimuthPattern.empty()) {
        for (Label* l : {elevationLabel, azimuthLabel}) {
            if (l != nullptr) {
                l->text.clear();
            }
        }
        return;
    }
    const float longitude = signedLongitude(satLongitude, satEW);
    const float elevation = SatCalcul::getElevation(site->latitude, site->longitude, longitude);
    const float azimuth = SatCalcul::getAzimuth(site->latitude, site->longitude, longitude);
    if (elevationLabel != nullptr) {
        elevationLabel->text = InstallerTexts::fill(
            elevationPattern, {{"elevation", formatFixed(elevation, 1) + "°"}});
    }
    if (azimuthLabel != nullptr) {
        azimuthLabel->text =
            InstallerTexts::fill(azimuthPattern, {{"azimuth", formatFixed(azimuth, 1) + "°"}});
    }
    // The unrounded angle is compared: 4.9 greys the row, exactly 5 does not. The colour is never
    // set back here, which is enough because this runs once per row.
    if (elevation < lowElevation) {
        for (Label* l : {labelOn(object(), labelName), elevationLabel, azimuthLabel}) {
            if (l != nullptr) {
                l->color = lowColor;
            }
        }
    }
}

void SelectSatScript::refreshTick() {
    SceneObject* tick = object().findChild(tickName);
    if (tick == nullptr) {
        return;
    }
    // In this mode the whole tick object appears or disappears; in favourites mode it stays active
    // and its plate and sign show the state, so an unmarked row keeps a visible box.
    if (ParametreScript::isChoosingOneSatScene) {
        tick->setActive(isChosen);
        return;
    }
    const Button* button = object().get<Button>();
    // A row without a button counts as unmarked.
    const bool marked = button != nullptr && FavouriteMark::isMarked(*button);
    tick->setActive(true);
    if (auto* plate = tick->get<Image>()) {
        plate->color = marked ? tickPlate : emptyPlate;
    }
    if (Label* mark = tick->getInChildren<Label>()) {
        mark->text = marked ? "✓" : "";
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
    // Without a site the horizon is not checked and any satellite can be chosen. An elevation of
    // exactly 0 passes. A refused tap stores nothing and stays on the list, even when there is no
    // screen controller to show the message.
    if (const auto& site = ParametreScript::centerLocation;
        site && SatCalcul::getElevation(site->latitude, site->longitude, longitude) < 0.0f) {
        if (screen != nullptr) {
            screen->ShowSatInvisibleMessage();
        }
        return;
    }
    Preferences& preferences = runtime().services().preferences;
    // Stored before FavorisDefaukltList is called, because those favourites are worked out for the
    // chosen satellite. The longitude goes in unsigned with its side under a separate key, the
    // form ChosenSatellite::read expects.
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
    // Needed because flipping the mark does not redraw the tick by itself in this class.
    refreshTick();
}

} // namespace dovrel
