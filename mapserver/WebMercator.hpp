#pragma once

#include "Geography.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dovrel::mapd {

// Web-Mercator world pixels at a zoom: the world is 256 * 2^zoom pixels square, x from 180 W,
// y from the north edge (85.0511 N).
class WebMercator {
public:
    static constexpr double tileSize = 256.0;
    static constexpr double latitudeLimit = 85.05112878;

    static double worldSize(int zoom) { return tileSize * std::ldexp(1.0, zoom); }

    static double x(double lon, double worldSize) { return (lon + 180.0) / 360.0 * worldSize; }

    static double y(double lat, double worldSize) {
        const double phi =
            std::clamp(lat, -latitudeLimit, latitudeLimit) * std::numbers::pi / 180.0;
        return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 *
               worldSize;
    }

    static double lon(double x, double worldSize) { return x / worldSize * 360.0 - 180.0; }

    static double lat(double y, double worldSize) {
        const double n = std::numbers::pi * (1.0 - 2.0 * y / worldSize);
        return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    }

    // Metres on the ground that one pixel spans at a latitude (WGS 84 equator).
    static double metresPerPixel(double lat, int zoom) {
        constexpr double equator = 40075016.686;
        return equator * std::cos(lat * std::numbers::pi / 180.0) / worldSize(zoom);
    }
};

} // namespace dovrel::mapd
