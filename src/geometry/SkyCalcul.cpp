#include "geometry/SkyCalcul.hpp"

#include <cmath>
#include <erfa.h>
#include <libnova/libnova.h>
#include <numbers>

namespace dovrel {

namespace {

constexpr double julianDayOfUnixEpoch = 2440587.5;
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

// The body's geocentric place on the J2000 equator (for the moon, erfa's GCRS, which differs from
// it by milliarcseconds), and its distance in AU. libnova's VSOP87 gives the sun's on the J2000
// ecliptic (its own solar equatorial place pairs it with the obliquity of the date, which leaves
// it off by up to 0.4° in 2027), taken to the equator here; erfa's short lunar series gives the
// moon's within seconds of arc where libnova's full ELP series would add 2.6 MB of tables to the
// web app.
ln_equ_posn j2000Place(SkyCalcul::Body body, double jd, double& distance) {
    if (body == SkyCalcul::Body::Moon) {
        double pv[2][3];
        eraMoon98(jd, 0.0, pv);
        double ra = 0.0;
        double dec = 0.0;
        eraP2s(pv[0], &ra, &dec, &distance);
        return {eraAnp(ra) / radiansPerDegree, dec / radiansPerDegree};
    }
    ln_helio_posn sun{};
    ln_get_solar_geom_coords(jd, &sun);
    distance = sun.R;
    const double e0 = j2000Obliquity * radiansPerDegree;
    const double l = (sun.L - annualAberration / sun.R) * radiansPerDegree;
    const double b = sun.B * radiansPerDegree;
    return {std::atan2(std::sin(l) * std::cos(e0) - std::tan(b) * std::sin(e0), std::cos(l)) /
                radiansPerDegree,
            std::asin(std::sin(b) * std::cos(e0) + std::cos(b) * std::sin(e0) * std::sin(l)) /
                radiansPerDegree};
}

// The body's apparent geocentric place on the true equator and equinox of the date, and its
// distance in AU: its J2000 place precessed to the date and turned by the nutation (libnova's
// ecliptic precession is a stub; J. Meeus, Astronomical Algorithms, 2nd ed., eq. 23.1).
ln_equ_posn apparentPlace(SkyCalcul::Body body, double jd, double& distance) {
    ln_equ_posn j2000 = j2000Place(body, jd, distance);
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
    // The lit fraction of the disk from the phase angle, the angle at the moon between the sun
    // and the earth (J. Meeus, Astronomical Algorithms, 2nd ed., eq. 48.2 and 48.3).
    const double jd = julianDay(utcSeconds);
    double moonDistance = 0.0;
    double sunDistance = 0.0;
    const ln_equ_posn moon = j2000Place(Body::Moon, jd, moonDistance);
    const ln_equ_posn sun = j2000Place(Body::Sun, jd, sunDistance);
    const double elongation = eraSeps(moon.ra * radiansPerDegree, moon.dec * radiansPerDegree,
                                      sun.ra * radiansPerDegree, sun.dec * radiansPerDegree);
    const double phaseAngle = std::atan2(sunDistance * std::sin(elongation),
                                         moonDistance - sunDistance * std::cos(elongation));
    return (1.0 + std::cos(phaseAngle)) / 2.0;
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
