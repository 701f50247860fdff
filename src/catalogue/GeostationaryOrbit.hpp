#pragma once

#include "catalogue/OrbitalElements.hpp"

namespace dovrel {

// Where a geosynchronous satellite stands over the equator, from its mean elements.
//
// All in double precision; angles in degrees, longitudes east positive. Universal time is
// taken for UT1: the difference (under a second) moves a longitude by less than 0.005°.
class GeostationaryOrbit {
public:
    GeostationaryOrbit() = delete;

    // Revolutions a day of a satellite that keeps pace with the Earth (one sidereal day).
    static constexpr double synchronousMeanMotion = 1.00273790935;

    // Julian date of a moment given as a year and a day of that year (1.0 = 1 January 0h).
    static double julianDate(int year, double dayOfYear);

    // Greenwich mean sidereal angle at a Julian date (UT1), IAU 1982; degrees, [0, 360).
    static double greenwichSiderealAngle(double julianDate);

    // Mean longitude at the epoch: right ascension of the node + argument of perigee + mean
    // anomaly - Greenwich sidereal angle, in [-180, 180).
    static double meanLongitude(const OrbitalElements& elements);

    // Drift of the mean longitude, degrees a day, eastward positive:
    // (mean motion - synchronousMeanMotion) x 360.
    static double driftPerDay(const OrbitalElements& elements);

    // An angle brought into [-180, 180).
    static double wrapLongitude(double degrees);
};

} // namespace dovrel
