#pragma once

#include <string>

namespace dovrel {

// A place on the map: by text, or by coordinates with an empty address. Created with every
// field at its zero value.
struct GoogleMapLocation {
    std::string address;    // empty when the place is given by its coordinates
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive

    friend bool operator==(const GoogleMapLocation&, const GoogleMapLocation&) = default;
};

} // namespace dovrel
