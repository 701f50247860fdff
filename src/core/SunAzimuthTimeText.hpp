#pragma once

#include "core/ParametreScript.hpp"

#include <optional>
#include <string>

namespace dovrel {

struct Services;

// When the sun stands at the satellite's azimuth on the phone's day, in its local time: "The sun
// is at this azimuth at 14:37" in English, the pattern from the installer's texts. At that
// moment a shadow cast by a vertical rod points straight away from the satellite, a check that
// needs no compass.
class SunAzimuthTimeText {
public:
    SunAzimuthTimeText() = delete;

    // The line for an azimuth (degrees) at a site (degrees, north and east positive), for the
    // local day of the phone's clock; nothing when the sun, above the horizon, does not stand
    // at that azimuth that day.
    static std::optional<std::string> line(const Services& services, float azimuth, double latitude,
                                           double longitude);
};

} // namespace dovrel
