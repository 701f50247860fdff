#pragma once

#include "platform/Location.hpp"

#include <array>

namespace dovrel {

// Look angles of a geostationary satellite from a site on the ground.
//
// Angles are in degrees. Latitudes are north positive, longitudes east positive; a satellite
// longitude is always the signed one (west negative). Inputs are converted to radians in double
// precision and narrowed to single precision; every later step runs in single precision, so the
// results match the two-decimal readouts of the screens exactly. Nothing is checked: degenerate
// inputs follow IEEE single-precision arithmetic.
class SatCalcul {
public:
    SatCalcul() = delete;

    // Compass bearing of the satellite, clockwise from north, in [0, 360); a bearing a hair
    // west of north may round up to 360. A site on the equator (latitude exactly 0) gives 90.
    //   siteLatitude:  degrees, [-90, 90]
    //   siteLongitude: degrees, [-180, 180]
    //   satLongitude:  degrees, signed, [-180, 180]
    static float getAzimuth(double siteLatitude, double siteLongitude, double satLongitude);

    // Height of the satellite above the horizon, in [-90, 90]; negative below the horizon.
    // Same arguments as getAzimuth.
    static float getElevation(double siteLatitude, double siteLongitude, double satLongitude);

    // Polarisation rotation of the dish's head, in [-90, 90]. On the equator it is +-90, and not
    // a number right below the satellite. Same arguments as getAzimuth.
    static float getSkew(double siteLatitude, double siteLongitude, double satLongitude);

    // Azimuth (element 0) and elevation (element 1), in degrees, on the reference ellipsoid.
    //   site:         latitude and longitude in degrees, altitude in metres
    //   satLongitude: degrees, signed
    static std::array<float, 2> getLookAngle(const LocationFix& site, float satLongitude);

    // Magnetic declination at the site, in degrees: not modelled, always 0.
    static float getMagneticDeclination(const LocationFix& site);
};

} // namespace dovrel
