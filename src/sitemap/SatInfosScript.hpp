#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Label;

// The satellite-information panel: each time it is shown with a satellite chosen, the site, the
// chosen satellite and the three pointing angles for them.
class SatInfosScript final : public Controller {
public:
    void bind(Binder& binder) override;
    // The angles' captions by key, unless the language is "Fr".
    void created() override;
    void becameActive() override;

    Label* captionsText = nullptr; // optional: the angles' names, one a line
    // optional: the azimuth a hand compass reads, on today's date; hidden outside the magnetic
    // model's period
    Label* magneticText = nullptr;
    // optional: when the sun stands at the azimuth today, local time; hidden when it does not
    Label* sunTimeText = nullptr;

    Label* positionText = nullptr;     // "LAT , LON", six decimals each
    Label* infoSatText = nullptr;      // "NAME LONGITUDE°SIDE"
    Label* elevationText = nullptr;    // degrees, two decimals
    Label* azumitText = nullptr;       // degrees, two decimals
    Label* polarisationText = nullptr; // degrees, two decimals
};

} // namespace dovrel
