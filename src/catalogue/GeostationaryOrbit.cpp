#include "catalogue/GeostationaryOrbit.hpp"

#include <chrono>
#include <cmath>

namespace dovrel {

namespace {

constexpr double unixEpochJulianDate = 2440587.5; // 1970-01-01 0h
constexpr double j2000JulianDate = 2451545.0;     // 2000-01-01 12h
constexpr double daysPerCentury = 36525.0;
constexpr double secondsPerDegree = 240.0; // 86400 s of sidereal time for 360 degrees

} // namespace

double GeostationaryOrbit::julianDate(int year, double dayOfYear) {
    using namespace std::chrono;
    const sys_days firstOfJanuary{std::chrono::year{year} / January / 1};
    return unixEpochJulianDate + static_cast<double>(firstOfJanuary.time_since_epoch().count()) +
           (dayOfYear - 1.0);
}

double GeostationaryOrbit::greenwichSiderealAngle(double julianDate) {
    // Aoki et al. (1982), in the form of Vallado, "Fundamentals of Astrodynamics", eq. 3-45:
    // seconds of sidereal time from the centuries since J2000. One polynomial: not worth a
    // dependency that the browser build would have to carry.
    const double t = (julianDate - j2000JulianDate) / daysPerCentury;
    const double seconds = 67310.54841 + (876600.0 * 3600.0 + 8640184.812866) * t +
                           0.093104 * t * t - 6.2e-6 * t * t * t;
    const double degrees = std::fmod(seconds / secondsPerDegree, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

double GeostationaryOrbit::meanLongitude(const OrbitalElements& elements) {
    const double epoch = julianDate(elements.epochYear, elements.epochDay);
    return wrapLongitude(elements.rightAscension + elements.argumentOfPerigee +
                         elements.meanAnomaly - greenwichSiderealAngle(epoch));
}

double GeostationaryOrbit::driftPerDay(const OrbitalElements& elements) {
    return (elements.meanMotion - synchronousMeanMotion) * 360.0;
}

double GeostationaryOrbit::wrapLongitude(double degrees) {
    double wrapped = std::fmod(degrees + 180.0, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    // A tiny negative remainder plus 360 can round to 360 itself.
    return wrapped >= 360.0 ? -180.0 : wrapped - 180.0;
}

} // namespace dovrel
