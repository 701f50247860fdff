#include "geometry/SkyCalcul.hpp"

#include <cmath>
#include <libnova/libnova.h>
#include <numbers>

namespace dovrel {

namespace {

constexpr double julianDayOfUnixEpoch = 2440587.5;
constexpr double kilometresPerAu = 149597870.7;
constexpr double pressureHpa = 1010.0;
constexpr double temperatureCelsius = 15.0;
// Below this elevation the refraction formula no longer holds.
constexpr double refractedFrom = -1.0;

constexpr double radiansPerDegree = std::numbers::pi / 180.0;
constexpr double j2000Obliquity = 23.4392911;         // degrees
constexpr double annualAberration = 20.4898 / 3600.0; // degrees at 1 AU

double julianDay(double utcSeconds) {
    return utcSeconds / 86400.0 + julianDayOfUnixEpoch;
}

// The body's apparent geocentric place on the true equator and equinox of the date, and its
// distance in AU. libnova's VSOP87 and ELP series give ecliptic places on the J2000 ecliptic
// (its own solar and lunar equatorial places pair them with the obliquity of the date, which
// leaves them off by up to 0.4° in 2027, and its ecliptic precession is a stub), so they are
// taken to the J2000 equator, precessed to the date and turned by the nutation here (J. Meeus,
// Astronomical Algorithms, 2nd ed., eq. 23.1).
ln_equ_posn apparentPlace(SkyCalcul::Body body, double jd, double& distance) {
    ln_lnlat_posn ecliptic{};
    if (body == SkyCalcul::Body::Sun) {
        ln_helio_posn sun{};
        ln_get_solar_geom_coords(jd, &sun);
        distance = sun.R;
        ecliptic = {sun.L - annualAberration / sun.R, sun.B};
    } else {
        ln_get_lunar_ecl_coords(jd, &ecliptic, 0.0);
        distance = ln_get_lunar_earth_dist(jd) / kilometresPerAu;
    }
    const double e0 = j2000Obliquity * radiansPerDegree;
    const double l = ecliptic.lng * radiansPerDegree;
    const double b = ecliptic.lat * radiansPerDegree;
    ln_equ_posn j2000{
        std::atan2(std::sin(l) * std::cos(e0) - std::tan(b) * std::sin(e0), std::cos(l)) /
            radiansPerDegree,
        std::asin(std::sin(b) * std::cos(e0) + std::cos(b) * std::sin(e0) * std::sin(l)) /
            radiansPerDegree};
    ln_equ_posn mean{};
    ln_get_equ_prec(&j2000, jd, &mean);
    ln_nutation nutation{};
    ln_get_nutation(jd, &nutation);
    const double e = nutation.ecliptic * radiansPerDegree;
    const double a = mean.ra * radiansPerDegree;
    const double d = mean.dec * radiansPerDegree;
    return {mean.ra + (std::cos(e) + std::sin(e) * std::sin(a) * std::tan(d)) * nutation.longitude -
                std::cos(a) * std::tan(d) * nutation.obliquity,
            mean.dec + std::sin(e) * std::cos(a) * nutation.longitude +
                std::sin(a) * nutation.obliquity};
}

} // namespace

SkyPosition SkyCalcul::position(Body body, double latitude, double longitude, double utcSeconds) {
    const double jd = julianDay(utcSeconds);
    double distance = 0.0;
    ln_equ_posn ofDate = apparentPlace(body, jd, distance);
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
