/*
 * Measures rings of longitude and latitude as flat polygons, so a ring that crosses 180 degrees
 * has to go through unwrapped() before its area or centre is taken.
 */
#include "PolygonArea.hpp"

#include <cmath>

namespace dovrel::mapd {

namespace {
// Twice the signed area (shoelace).
double doubleSignedArea(const Ring& ring) {
    double sum = 0.0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const LonLat& a = ring[i];
        const LonLat& b = ring[(i + 1) % n];
        sum += a.lon * b.lat - b.lon * a.lat;
    }
    return sum;
}
} // namespace

Ring unwrapped(const Ring& ring) {
    Ring out = ring;
    for (std::size_t i = 1; i < out.size(); ++i) {
        // remainder() gives the shorter way round, within 180 degrees: from 179 to -179 it turns
        // -358 into 2, so the point becomes 181.
        out[i].lon = out[i - 1].lon + std::remainder(out[i].lon - out[i - 1].lon, 360.0);
    }
    return out;
}

double ringArea(const Ring& ring) {
    return std::abs(doubleSignedArea(ring)) / 2.0;
}

LonLat ringCentre(const Ring& ring) {
    if (ring.empty()) {
        return {};
    }
    const double twiceArea = doubleSignedArea(ring);
    if (twiceArea == 0.0) {
        return ring.front();
    }
    double cx = 0.0;
    double cy = 0.0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const LonLat& a = ring[i];
        const LonLat& b = ring[(i + 1) % n];
        const double cross = a.lon * b.lat - b.lon * a.lat;
        cx += (a.lon + b.lon) * cross;
        cy += (a.lat + b.lat) * cross;
    }
    // Dividing by the signed area makes the sign of the orientation cancel out.
    return {cx / (3.0 * twiceArea), cy / (3.0 * twiceArea)};
}

} // namespace dovrel::mapd
