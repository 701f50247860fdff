#include "geometry/SatCalcul.hpp"

#include <cmath>

namespace dovrel {

namespace {

// The single-precision value of pi/180, widened: inputs are multiplied in double precision.
constexpr double degToRadWide = 0.01745329238474369;
constexpr float degToRad = 0.017453292f;
constexpr float radToDeg = 57.29578f;
constexpr float halfPi = 1.5707964f;
constexpr float threeHalfPi = 4.712389f;
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
// Keeps the tangent finite when the longitude difference is exactly a quarter turn.
constexpr float nudge = 0.01f;
// Earth radius over the geostationary orbit radius.
constexpr float radiusRatio = 0.1512f;
constexpr float equatorialRadius = 6378137.0f; // metres
constexpr float eccentricity = 0.08181862f;
constexpr float oneMinusEccentricitySquared = 0.99330574f;
constexpr float orbitRadius = 42200000.0f; // metres

float toRadians(double degrees) {
    return static_cast<float>(degrees * degToRadWide);
}

} // namespace

float SatCalcul::getAzimuth(double siteLatitude, double siteLongitude, double satLongitude) {
    if (siteLatitude == 0.0) {
        // On the equator the arc runs due east and due west: the formula's division by
        // sin(latitude) would give 90 for a satellite to the west too.
        return std::remainder(satLongitude - siteLongitude, 360.0) < 0.0 ? 270.0f : 90.0f;
    }
    const float a = toRadians(satLongitude);
    const float b = toRadians(siteLongitude);
    const float phi = toRadians(siteLatitude);
    const float d = a - b;
    const float m = std::abs(d);

    float t = d;
    if (m == halfPi) {
        t = d + nudge;
    } else if (m == threeHalfPi) {
        t = (b - a) + nudge;
    } else if (b * a < 0.0f && std::abs(a) + std::abs(b) >= pi) {
        // Site and satellite on either side of the 180-degree meridian.
        t = b - a;
    }

    const float q = std::tan(t) / std::sin(phi);
    float azimuth = m < halfPi ? pi - std::atan(q) : std::atan(q) + pi;
    if (siteLatitude < 0.0) {
        azimuth -= pi;
    }
    if (azimuth < 0.0f) {
        azimuth += twoPi;
    }
    return azimuth * radToDeg;
}

float SatCalcul::getElevation(double siteLatitude, double siteLongitude, double satLongitude) {
    const float d = toRadians(satLongitude) - toRadians(siteLongitude);
    const float phi = toRadians(siteLatitude);
    const float cd = std::cos(d);
    const float cp = std::cos(phi);
    const float denominator = std::sqrt(1.0f - (cd * cd) * (cp * cp));
    const float numerator = cd * cp - radiusRatio;
    return std::atan(numerator / denominator) * radToDeg;
}

float SatCalcul::getSkew(double siteLatitude, double siteLongitude, double satLongitude) {
    // Site minus satellite, subtracted and converted in double precision.
    const float d = static_cast<float>((siteLongitude - satLongitude) * degToRadWide);
    const float phi = toRadians(siteLatitude);
    return std::atan(std::sin(d) / std::tan(phi)) * radToDeg;
}

std::array<float, 2> SatCalcul::getLookAngle(const LocationFix& site, float satLongitude) {
    const float phi = site.latitude * degToRad;
    const float lam = site.longitude * degToRad;
    const float s = satLongitude * degToRad;
    const float h = site.altitude;

    const float sinPhi = std::sin(phi);
    const float cosPhi = std::cos(phi);
    const float sinLam = std::sin(lam);
    const float cosLam = std::cos(lam);

    const float e = eccentricity * sinPhi;
    const float n = equatorialRadius / std::sqrt(1.0f - e * e);

    const float x = (h + n) * cosPhi * cosLam;
    const float y = (h + n) * cosPhi * sinLam;
    const float z = (h + oneMinusEccentricitySquared * n) * sinPhi;

    const float dx = orbitRadius * std::cos(s) - x;
    const float dy = orbitRadius * std::sin(s) - y;
    const float dz = 0.0f - z;

    const float east = cosLam * dy - sinLam * dx;
    const float north = dz * cosPhi - (dx * sinPhi * cosLam + dy * sinPhi * sinLam);
    const float up = dz * sinPhi + (dx * cosPhi * cosLam + dy * cosPhi * sinLam);

    float azimuth = std::atan(east / north);
    const float elevation = std::atan(up / std::sqrt(east * east + north * north));
    if (!(phi > 0.0f) && azimuth < 0.0f) {
        azimuth += twoPi;
    }
    if (phi > 0.0f) {
        azimuth += pi;
    }
    return {azimuth * radToDeg, elevation * radToDeg};
}

float SatCalcul::getMagneticDeclination(const LocationFix& /*site*/) {
    return 0.0f;
}

} // namespace dovrel
