#include "geometry/MapsCalcul.hpp"

#include <cmath>
#include <cstdint>

namespace dovrel {

namespace {

// The single-precision constants, widened: every step below is double precision.
constexpr auto offset = static_cast<double>(MapsCalcul::GOOGLEOFFSET);
constexpr auto radius = static_cast<double>(MapsCalcul::GOOGLEOFFSET_RADIUS);
constexpr auto degToRad = static_cast<double>(MapsCalcul::MATHPI_180);
constexpr double halfPi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;

// Nearest whole number; an exact half goes to the even neighbour.
double roundHalfEven(double v) {
    const double lower = std::floor(v);
    const double fraction = v - lower;
    if (fraction < 0.5) {
        return lower;
    }
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Six decimals; an exact tie goes towards zero.
double roundSixDecimals(double v) {
    const double w = v * 1e6;
    const double r = v >= 0.0 ? std::ceil(w - 0.5) : std::floor(w + 0.5);
    // ceil of a small negative fraction is -0: keep the sign off a zero result.
    return r == 0.0 ? 0.0 : r / 1e6;
}

// delta pixels in grid units at zoom: a 32-bit shift whose count is taken modulo 32.
double pixelsToUnits(int delta, int zoom) {
    const auto count = (21u - static_cast<std::uint32_t>(zoom)) & 31u;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(delta) << count);
}

} // namespace

double MapsCalcul::LonToX(double lon) {
    return offset * lon / 180.0;
}

double MapsCalcul::XToLon(double x) {
    return x * 180.0 / offset;
}

double MapsCalcul::LatToY(double lat) {
    const double s = std::sin(degToRad * lat);
    const double y = offset + (radius * std::log((1.0 + s) / (1.0 - s))) * -0.5;
    return roundHalfEven(y);
}

double MapsCalcul::YToLat(double y) {
    const double whole = roundHalfEven(y);
    return (halfPi - 2.0 * std::atan(std::exp((whole - offset) / radius))) * 180.0 / pi;
}

double MapsCalcul::adjustLonByPixels(double lon, int delta, int zoom) {
    double lon2 = XToLon(pixelsToUnits(delta, zoom) + LonToX(lon));
    if (lon2 > 180.0) {
        lon2 -= 360.0;
    } else if (lon2 < -180.0) {
        lon2 += 360.0;
    }
    return roundSixDecimals(lon2);
}

double MapsCalcul::adjustLatByPixels(double lat, int delta, int zoom) {
    return roundSixDecimals(YToLat(pixelsToUnits(delta, zoom) + LatToY(lat)));
}

} // namespace dovrel
