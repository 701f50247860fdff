#pragma once

namespace dovrel {

// The Earth's main magnetic field by the World Magnetic Model 2025 (spherical harmonics of
// degree 12 with a linear secular variation), at a point given on the WGS 84 ellipsoid.
struct MagneticField {
    double north = 0.0;             // X, nanotesla
    double east = 0.0;              // Y, nanotesla
    double down = 0.0;              // Z, nanotesla
    double horizontal = 0.0;        // H, nanotesla
    double total = 0.0;             // F, nanotesla
    double declination = 0.0;       // D, degrees east of true north, (-180, 180]
    double inclination = 0.0;       // I, degrees below the horizontal, [-90, 90]
    bool withinModelPeriod = false; // the date lies in the model's five years
};

class MagneticModel {
public:
    MagneticModel() = delete;

    //   latitude:  geodetic degrees, [-90, 90]
    //   longitude: degrees east, any
    //   heightKm:  kilometres above the ellipsoid
    //   year:      decimal year (2027.0 is the first instant of 2027)
    static MagneticField evaluate(double latitude, double longitude, double heightKm, double year);

    // The decimal year of a civil date (UTC), the model's time axis.
    static double decimalYear(int year, int month, int day);

    static double epoch();
    // The length of the model's period from its epoch, years; outside it the field is not known.
    static constexpr double periodYears = 5.0;

    // A true bearing as a hand compass reads it: the bearing less the declination, wrapped to
    // [0, 360). degrees in, degrees out.
    static float magneticBearing(float trueBearing, double declination);
};

} // namespace dovrel
