#pragma once

#include "core/Satellite.hpp"
#include "runtime/Controller.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

class Label;
class Runtime;

// The satellite list screen: one button per satellite visible from the site, built one per
// frame by the task LoadSatellittes under the object tagged "content".
//
// Choose-one mode (ParametreScript::isChoosingOneSatScene true): a tap on a button chooses that
// satellite (SelectSatScript); the chosen satellite's button is shown disabled. Favourites mode:
// taps mark and unmark buttons, and leaving stores the marked ones as the favourites text. The
// mode is read once, before the first frame.
class LoadSatListScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void beforeFirstFrame() override;
    void everyFrame() override;
    void quitting() override;

    // Creates the button of one satellite at position (0 at the top) of the list; a disabled
    // button cannot be tapped.
    void CreateSatButton(const std::string& name, float longitude, const std::string& orientation,
                         int position, bool isDisabled);
    // Marks / unmarks every satellite button, the disabled one included.
    void ToutSelectionner();
    void ToutDeselectionner();
    // Leaves the screen: to the main screen in choose-one mode; in favourites mode the marked
    // satellites are stored first and the sky view opens.
    void Retour();

    // Stores the default favourites of the visible list for the chosen satellite.
    void FavorisDefaukltList();
    // Shows the message that a tapped satellite is below the horizon.
    void ShowSatInvisibleMessage();

    // The screen controller of the loaded screen, or null.
    static LoadSatListScript* find(const Runtime& runtime);

    // Layout objects.
    std::string m_SatellitesFile; // resource path of the catalogue text
    const Template* m_SatButtonPrefab = nullptr;
    Label* m_TitreGO = nullptr;
    SceneObject* m_messageBoxGO = nullptr;
    SceneObject* m_PanalButton = nullptr;
    Label* m_ToutSelect = nullptr;
    Label* m_ToutDeselect = nullptr;
    Label* m_MessageSatInvisible = nullptr;
    // Upper bound of one button's height, a fraction of the content height.
    float m_buttonMaxHeight = 0.02f;

    // The stored favourites; absent when they were never stored (read in favourites mode only).
    std::optional<std::vector<Satellite>> satellites;
    // The satellites visible from the site, in catalogue order.
    std::vector<Satellite> allSatVsbl;

private:
    // Creates the buttons one per pause, then enables select-all and deselect-all.
    Task LoadSatellittes();
    // Whether a stored favourite has this name and exactly this longitude (any side).
    bool isFavourite(const std::string& name, float longitude) const;
    // The marked buttons' satellites in button order, then the favourites among the visible
    // satellites whose buttons do not exist yet.
    std::vector<Satellite> markedSatellites() const;
    void setSelectionButtonsInteractable(bool interactable);
    void markAll(bool marked);
    // Scrolls the list so that the chosen satellite's row stands in its middle.
    void scrollTo(const SceneObject& button);

    SceneObject* content_ = nullptr;
    std::size_t buttonsCreated_ = 0;
    std::string elevationPattern_; // the rows' angle texts, read once
    std::string azimuthPattern_;
    const SceneObject* chosenRow_ = nullptr;
    float scrolledTo_ = 0.0f; // the list's offset as this screen last left it: unscrolled at first
};

} // namespace dovrel
