#pragma once

#include <optional>

namespace dovrel {

class Preferences;

// What the step panels hand to SatCalcul: the site and the chosen satellite's signed longitude.
struct PointingInputs {
    double siteLatitude = 0.0;  // degrees, north positive
    double siteLongitude = 0.0; // degrees, east positive
    double satLongitude = 0.0;  // degrees, east positive: the single-precision value, widened

    // The site of ParametreScript and the stored satellite ("satLongitude", negated when
    // "satEW" is exactly "W"); nothing while either the site or "satLongitude" is missing.
    static std::optional<PointingInputs> chosen(Preferences& preferences);

    // The look angles of SatCalcul for these inputs, degrees.
    float azimuth() const;
    float elevation() const;
    float skew() const;
};

} // namespace dovrel
