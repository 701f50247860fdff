#pragma once

#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

// One satellite button of the list screen. Its fields are set when the button is created.
class SelectSatScript final : public Controller {
public:
    void bind(Binder& binder) override;
    // Writes the button label: "19.2 E   Alpha".
    void beforeFirstFrame() override;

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

private:
    void choose();
    void toggleMark();
};

} // namespace dovrel
