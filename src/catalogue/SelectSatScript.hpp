#pragma once

#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

// One satellite button of the list screen. Its fields are set when the button is created.
// Beside its label, the row shows (when the template has them) the satellite's elevation and
// azimuth from the site with one decimal, greyed below lowElevation, and a tick on the chosen
// satellite (choose-one mode) or on a marked favourite (favourites mode).
class SelectSatScript final : public Controller {
public:
    // Rows of satellites lower than this (degrees) are greyed: hills and houses hide them.
    static constexpr float lowElevation = 5.0f;

    void bind(Binder& binder) override;
    // Writes the button label ("19.2 E   Alpha"), the angles and the tick.
    void beforeFirstFrame() override;
    // Shows the tick as the row's state is now: chosen, or marked as a favourite.
    void refreshTick();

    // Choose-one mode: stores this satellite as the chosen one, unless it is below the horizon
    // at the site, and opens the main screen at once. Favourites mode: toggles the mark.
    void SelectSat();

    // The label text for a satellite: the longitude with one decimal, the side, three blanks
    // and the name.
    static std::string labelText(const std::string& name, float longitude,
                                 const std::string& orientation);

    std::string satName;
    float satLongitude = 0.0f; // degrees, unsigned: the side is in satEW
    std::string satEW;
    bool isChosen = false; // the satellite stored as the chosen one
    // The angle texts with their "{elevation}" and "{azimuth}"; no angles without them.
    std::string elevationPattern;
    std::string azimuthPattern;

private:
    void writeAngles();

    void choose();
    void toggleMark();
};

} // namespace dovrel
