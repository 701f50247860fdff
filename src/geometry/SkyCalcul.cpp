#include "geometry/SkyCalcul.hpp"

#include <cmath>
#include <libnova/libnova.h>

namespace dovrel {

namespace {

constexpr double julianDayOfUnixEpoch = 2440587.5;
constexpr double kilometresPerAu = 149597870.7;
constexpr double pressureHpa = 1010.0;
constexpr double temperatureCelsius = 15.0;
// Below this elevation the refraction formula no longer holds.
constexpr double refractedFrom = -1.0;

double julianDay(double utcSeconds) {
    return utcSeconds / 86400.0 + julianDayOfUnixEpoch;
}

} // namespace

SkyPosition SkyCalcul::position(Body body, double latitude, double longitude, double utcSeconds) {
    const double jd = julianDay(utcSeconds);
    // libnova gives both bodies in the J2000 frame, at a distance in AU.
    ln_equ_posn j2000{};
    double distance = 0.0;
    if (body == Body::Sun) {
        ln_get_solar_equ_coords(jd, &j2000);
        distance = ln_get_earth_solar_dist(jd);
    } else {
        ln_get_lunar_equ_coords(jd, &j2000);
        distance = ln_get_lunar_earth_dist(jd) / kilometresPerAu;
    }
    ln_equ_posn ofDate{};
    ln_get_equ_prec(&j2000, jd, &ofDate);
    ln_lnlat_posn observer{longitude, latitude};
    ln_equ_posn parallax{};
    ln_get_parallax(&ofDate, distance, &observer, 0.0, jd, &parallax);
    ln_equ_posn seen{ofDate.ra + parallax.ra, ofDate.dec + parallax.dec};
    ln_hrz_posn horizontal{};
    ln_get_hrz_from_equ(&seen, &observer, jd, &horizontal);
    double elevation = horizontal.alt;
    if (elevation > refractedFrom) {
        elevation += ln_get_refraction_adj(elevation, pressureHpa, temperatureCelsius);
    }
    // libnova counts the azimuth from the south, westwards.
    double azimuth = std::fmod(horizontal.az + 180.0, 360.0);
    if (azimuth < 0.0) {
        azimuth += 360.0;
    }
    return {azimuth, elevation};
}

double SkyCalcul::moonIlluminated(double utcSeconds) {
    return ln_get_lunar_disk(julianDay(utcSeconds));
}

double SkyCalcul::azimuthDifference(double a, double b) {
    const double d = std::remainder(a - b, 360.0);
    return d == -180.0 ? 180.0 : d;
}

std::vector<double> SkyCalcul::sunAtAzimuth(double latitude, double longitude, double azimuth,
                                            double fromUtc, double seconds) {
    // The sun's azimuth turns by at most a few degrees a minute, except near the zenith: sampled
    // every 5 minutes, a crossing shows as a change of sign of the difference, which bisection
    // then narrows to the second. A change of sign across 180° is the opposite azimuth.
    constexpr double step = 300.0;
    const auto gap = [&](double t) {
        return azimuthDifference(sun(latitude, longitude, t).azimuth, azimuth);
    };
    std::vector<double> times;
    double t0 = fromUtc;
    double g0 = gap(t0);
    while (t0 < fromUtc + seconds) {
        const double t1 = std::fmin(t0 + step, fromUtc + seconds);
        const double g1 = gap(t1);
        if ((g0 <= 0.0) != (g1 <= 0.0) && std::fabs(g0 - g1) < 180.0) {
            double low = t0;
            double high = t1;
            while (high - low > 0.5) {
                const double middle = 0.5 * (low + high);
                ((gap(middle) <= 0.0) == (g0 <= 0.0) ? low : high) = middle;
            }
            const double at = std::round(0.5 * (low + high));
            if (sun(latitude, longitude, at).elevation > 0.0) {
                times.push_back(at);
            }
        }
        t0 = t1;
        g0 = g1;
    }
    return times;
}

} // namespace dovrel
