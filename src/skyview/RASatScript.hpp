#pragma once

#include "runtime/Color.hpp"
#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

// The sky view screen: a marker in the 3D view for the chosen satellite and for each favourite,
// at its azimuth and elevation from the site on a sphere of radius 100 around the view camera,
// and the screen's navigation (back, the plumb line next, the favourites list), each of which
// stops the camera feed first.
//
// Markers are made from m_SatellitePrefab under the background object, so they are drawn over
// the camera picture and under the screen's controls.
class RASatScript final : public Controller {
public:
    // Text colour of the chosen satellite's label.
    static constexpr Color selectedColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    void bind(Binder& binder) override;
    void beforeFirstFrame() override;
    void becameActive() override;
    void everyFrame() override;
    void quitting() override;

    // The markers of the chosen satellite and of the favourites, the chosen one not twice.
    void LoadSatellittes();
    // One marker labelled name for the satellite at signed longitude lng (degrees, east
    // positive); yellow when selected. Null when no site is known.
    SceneObject* ShowSatellite(const std::string& name, float lng, bool selected);

    void ChooseSat();
    void Next();
    void Back();

    // Layout objects.
    const Template* m_SatellitePrefab = nullptr;
    SceneObject* m_NextBtn = nullptr;
    SceneObject* m_TitleBarProgression = nullptr;
    SceneObject* m_BackGroundGO = nullptr;
    SceneObject* m_TurnPhone = nullptr;
    // Optional: where the markers' plated names stay, between the bars. Of two names that would
    // overlap the chosen satellite's shows, then a favourite's nearer the middle.
    SceneObject* m_LabelArea = nullptr;

private:
    void stopCamera();
    void blinkTurnPhone();
    // The favourites' markers, the chosen satellite's entry skipped.
    void loadFavourites(const std::string& chosenKey);
};

} // namespace dovrel
