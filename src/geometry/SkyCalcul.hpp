#pragma once

#include <vector>

namespace dovrel {

// Where a body stands in the sky of a site: degrees, azimuth clockwise from true north in
// [0, 360), elevation above the horizon (negative below it).
struct SkyPosition {
    double azimuth = 0.0;
    double elevation = 0.0;
};

// The sun and the moon as seen from a site: apparent topocentric places (precession, the
// observer's parallax, and the refraction of a standard atmosphere, 1010 hPa and 15 °C, above
// -1° of elevation) from libnova's VSOP87 and ELP 2000-82B series: within 0.008° (sun) and 0.04°
// (moon) of PyEphem's above 5° of elevation (tests/unit/geometry/data/sky-reference.csv); nearer
// the horizon the refraction formulas part ways by up to 0.05°.
//   latitude:   degrees north, [-90, 90]
//   longitude:  degrees east, [-180, 180]
//   utcSeconds: seconds since 1970-01-01T00:00:00Z
class SkyCalcul {
public:
    SkyCalcul() = delete;

    enum class Body { Sun, Moon };

    static SkyPosition position(Body body, double latitude, double longitude, double utcSeconds);
    static SkyPosition sun(double latitude, double longitude, double utcSeconds) {
        return position(Body::Sun, latitude, longitude, utcSeconds);
    }
    static SkyPosition moon(double latitude, double longitude, double utcSeconds) {
        return position(Body::Moon, latitude, longitude, utcSeconds);
    }

    // Illuminated fraction of the moon's disc, [0, 1].
    static double moonIlluminated(double utcSeconds);

    // The times from fromUtc to fromUtc + seconds at which the sun, above the horizon, stands
    // at azimuth (degrees), each to the second, in order.
    static std::vector<double> sunAtAzimuth(double latitude, double longitude, double azimuth,
                                            double fromUtc, double seconds);

    // Degrees in (-180, 180]: how far a is clockwise of b.
    static double azimuthDifference(double a, double b);
};

} // namespace dovrel
