#include "catalogue/LoadSatListScript.hpp"

#include "catalogue/FavouriteMark.hpp"
#include "catalogue/FavouriteSatellites.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "catalogue/SelectSatScript.hpp"
#include "core/ChosenSatellite.hpp"
#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "platform/Log.hpp"
#include "runtime/Button.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScrollArea.hpp"

#include <algorithm>

namespace dovrel {

namespace {

constexpr float buttonPause = 0.01f;   // seconds between two buttons
constexpr float contentScreens = 5.0f; // screen heights the content reaches below its area
// Reference pixels a button's band keeps at least, however many satellites there are: within the
// template's margins a row stays 148 tall, 9 mm on a phone.
constexpr float minimumBand = 160.0f;

// Marking all, unmarking all and storing find the buttons by this tag, not through a kept list, so
// a button without it is left out of all three.
constexpr std::string_view buttonTag = "satButton";
constexpr std::string_view contentTag = "content";

// The nearest button among the label's object and its parents.
Button* buttonOf(const Label* label) {
    // The walk starts at the label's own object; a null label gives a null start and so a null
    // result.
    for (SceneObject* o = label != nullptr ? &label->object() : nullptr; o != nullptr;
         o = o->parent()) {
        if (Button* b = o->get<Button>()) {
            return b;
        }
    }
    return nullptr;
}

} // namespace

// The operations capture this, so they must not be called once the controller is gone.
void LoadSatListScript::bind(Binder& binder) {
    binder.value("m_SatellitesFile", m_SatellitesFile, Need::Required);
    binder.field("m_SatButtonPrefab", m_SatButtonPrefab);
    binder.field("m_TitreGO", m_TitreGO);
    binder.field("m_messageBoxGO", m_messageBoxGO);
    binder.field("m_PanalButton", m_PanalButton);
    binder.field("m_ToutSelect", m_ToutSelect);
    binder.field("m_ToutDeselect", m_ToutDeselect);
    binder.field("m_MessageSatInvisible", m_MessageSatInvisible);
    binder.value("m_buttonMaxHeight", m_buttonMaxHeight);
    binder.operation("ToutSelectionner", [this] { ToutSelectionner(); });
    binder.operation("ToutDeselectionner", [this] { ToutDeselectionner(); });
    binder.operation("Retour", [this] { Retour(); });
}

void LoadSatListScript::created() {
    // In "Fr" the layout's own texts stay. In any other language the three labels below are
    // dereferenced unchecked, so the layout must bind them.
    if (ParametreScript::language == "Fr") {
        return;
    }
    m_ToutSelect->text = ParametreScript::getString(runtime().services(), "Toutselectionner");
    m_ToutDeselect->text = ParametreScript::getString(runtime().services(), "Toutdeselectionner");
    m_MessageSatInvisible->text =
        ParametreScript::getString(runtime().services(), "Cesatelliteestinvisible");
}

void LoadSatListScript::beforeFirstFrame() {
    Log& log = runtime().services().log;
    const std::optional<std::string> catalogue =
        runtime().services().resources.text(m_SatellitesFile);
    if (!catalogue) {
        log.error("LoadSatListScript: the satellite catalogue '" + m_SatellitesFile +
                  "' cannot be read; the list stays empty");
    }
    allSatVsbl = SatelliteCatalogue::LoadAllVisiblesSatellittes(catalogue.value_or(std::string()),
                                                                ParametreScript::centerLocation);
    elevationPattern_ = InstallerTexts::text(runtime().services(), "ListElevation");
    azimuthPattern_ = InstallerTexts::text(runtime().services(), "ListAzimuth");
    content_ = runtime().scene().findWithTag(contentTag);
    if (content_ == nullptr) {
        log.error("LoadSatListScript: no shown object carries the tag \"content\"; the buttons "
                  "are placed on the whole screen");
    }

    if (ParametreScript::isChoosingOneSatScene) {
        m_TitreGO->text = ParametreScript::getString(runtime().services(), "Choisissezunsatellite");
        startTask(LoadSatellittes());
        m_PanalButton->setActive(false);
    } else {
        m_TitreGO->text =
            ParametreScript::getString(runtime().services(), "Selectionnezlessatellitesafficher");
        satellites = FavouriteSatellites::FindFavorisSat(runtime().services().preferences);
        startTask(LoadSatellittes());
        m_PanalButton->setActive(true);
        setSelectionButtonsInteractable(false);
    }

    // Room for the buttons: the content reaches far below its area; the band of each button is
    // a fraction of this height. In reference pixels, so buttons keep their size on any screen.
    // A long catalogue makes it taller still, so that no band is squeezed below minimumBand.
    if (content_ != nullptr) {
        const float area = runtime().screenRect(*content_).height / runtime().uiScale();
        const float bands = static_cast<float>(allSatVsbl.size() + 2) * minimumBand - area;
        content_->rect.offsetMin.y =
            -std::max(contentScreens * runtime().screenSize().y / runtime().uiScale(), bands);
    }
}

void LoadSatListScript::everyFrame() {
    // The back key takes the same way out as the Retour operation, so favourites are stored on
    // this path too.
    if (runtime().services().input.backKeyDown()) {
        Retour();
    }
}

void LoadSatListScript::quitting() {
    ChosenSatellite::forget(runtime().services().preferences);
    runtime().services().location.stop();
}

Task LoadSatListScript::LoadSatellittes() {
    co_await endOfFrame();
    if (!allSatVsbl.empty()) {
        const std::optional<Satellite> chosen =
            ChosenSatellite::read(runtime().services().preferences);
        int position = 0;
        for (const Satellite& satellite : allSatVsbl) {
            // Matched by name and exact longitude; the side is not compared.
            const bool isDisabled = chosen && satellite.name == chosen->name &&
                                    satellite.longitude == chosen->longitude;
            CreateSatButton(satellite.name, satellite.longitude, satellite.orientation, position,
                            isDisabled);
            ++position;
            co_await seconds(buttonPause);
        }
    }
    if (m_PanalButton->activeSelf()) {
        setSelectionButtonsInteractable(true);
    }
    co_await endOfFrame();
}

void LoadSatListScript::CreateSatButton(const std::string& name, float longitude,
                                        const std::string& orientation, int position,
                                        bool isDisabled) {
    SceneObject& button = runtime().instantiate(*m_SatButtonPrefab, content_);
    ++buttonsCreated_;

    // Button k fills the k-th band from the top of the content; bands never overlap.
    const float bandCount = static_cast<float>(allSatVsbl.size() + 2);
    const float h = std::min(1.0f / bandCount, m_buttonMaxHeight);
    button.rect.anchorMin.y = 1.0f - static_cast<float>(position + 1) * h;
    button.rect.anchorMax.y = 1.0f - static_cast<float>(position) * h;

    if (auto* select = button.get<SelectSatScript>()) {
        select->satName = name;
        select->satLongitude = longitude;
        select->satEW = orientation;
        select->isChosen = isDisabled;
        select->elevationPattern = elevationPattern_;
        select->azimuthPattern = azimuthPattern_;
    }
    if (isDisabled) {
        chosenRow_ = &button;
    }
    // The list grows below the chosen row: keep it in the middle until the user scrolls.
    if (chosenRow_ != nullptr) {
        scrollTo(*chosenRow_);
    }
    Button* control = button.get<Button>();
    if (control == nullptr) {
        return;
    }
    control->interactable = !isDisabled;
    if (!ParametreScript::isChoosingOneSatScene && isFavourite(name, longitude)) {
        control->normalColor = FavouriteMark::favourite;
    }
}

void LoadSatListScript::ToutSelectionner() {
    markAll(true);
}

void LoadSatListScript::ToutDeselectionner() {
    markAll(false);
}

void LoadSatListScript::markAll(bool marked) {
    for (SceneObject* o : runtime().scene().findAllWithTag(buttonTag)) {
        if (Button* b = o->get<Button>()) {
            FavouriteMark::set(*b, marked);
        }
        if (auto* select = o->get<SelectSatScript>()) {
            select->refreshTick();
        }
    }
}

void LoadSatListScript::scrollTo(const SceneObject& button) {
    for (SceneObject* o = content_ != nullptr ? content_->parent() : nullptr; o != nullptr;
         o = o->parent()) {
        if (auto* scroll = o->get<ScrollArea>()) {
            if (scrolledTo_ != scroll->offset()) {
                chosenRow_ = nullptr; // scrolled by the user since
                return;
            }
            // The chosen row in the middle of the list's area, as far as the list reaches.
            const ScreenRect view = runtime().screenRect(*o);
            const ScreenRect row = runtime().screenRect(button);
            scroll->scrollBy((view.y + view.height * 0.5f) - (row.y + row.height * 0.5f));
            scrolledTo_ = scroll->offset();
            return;
        }
    }
}

void LoadSatListScript::Retour() {
    if (ParametreScript::isChoosingOneSatScene) {
        SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
        return;
    }
    // With no button at all, the stored favourites stay as they are.
    if (!runtime().scene().findAllWithTag(buttonTag).empty()) {
        FavouriteSatellites::saveFavourites(runtime().services().preferences, markedSatellites());
    }
    SceneFadeInOut2::fadeTo(runtime(), Screens::skyView.index);
}

std::vector<Satellite> LoadSatListScript::markedSatellites() const {
    std::vector<Satellite> marked;
    for (SceneObject* o : runtime().scene().findAllWithTag(buttonTag)) {
        const Button* b = o->get<Button>();
        const auto* select = o->get<SelectSatScript>();
        // A tagged object counts only if it has both the button that holds the mark and the script
        // that holds the satellite.
        if (b != nullptr && select != nullptr && FavouriteMark::isMarked(*b)) {
            marked.push_back({select->satName, select->satLongitude, select->satEW});
        }
    }
    // Left before the list was complete: the favourites not shown yet keep their mark, as
    // their buttons would have had it.
    for (std::size_t i = buttonsCreated_; i < allSatVsbl.size(); ++i) {
        // With 4 of 10 buttons made, the index runs from 4 to 9, so a satellite that has its
        // button is not looked at a second time.
        if (isFavourite(allSatVsbl[i].name, allSatVsbl[i].longitude)) {
            marked.push_back(allSatVsbl[i]);
        }
    }
    return marked;
}

// Exact comparison of floats works because both longitudes come from text through the same reader.
// Favourites that were never stored give false for every satellite.
bool LoadSatListScript::isFavourite(const std::string& name, float longitude) const {
    return satellites &&
           std::any_of(satellites->begin(), satellites->end(), [&](const Satellite& favourite) {
               return favourite.name == name && favourite.longitude == longitude;
           });
}

void LoadSatListScript::setSelectionButtonsInteractable(bool interactable) {
    for (Label* label : {m_ToutSelect, m_ToutDeselect}) {
        // The button may sit on the label's object or on a parent; a label without one is passed
        // over.
        if (Button* b = buttonOf(label)) {
            b->interactable = interactable;
        }
    }
}

void LoadSatListScript::FavorisDefaukltList() {
    FavouriteSatellites::FavorisDefaukltList(runtime().services().preferences, allSatVsbl);
}

void LoadSatListScript::ShowSatInvisibleMessage() {
    m_messageBoxGO->setActive(true);
}

// Returns the first match in the scene's order. Satellite buttons use it to reach the screen
// without holding a pointer to it.
LoadSatListScript* LoadSatListScript::find(const Runtime& runtime) {
    for (SceneObject* o : runtime.scene().all()) {
        if (auto* screen = o->get<LoadSatListScript>()) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace dovrel
