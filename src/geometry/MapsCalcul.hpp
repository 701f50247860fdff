#pragma once

namespace dovrel {

// Mercator arithmetic of the site map on the application's own integer grid.
//
// x grows eastwards from 0 at longitude 0; y grows southwards, is 0 near latitude 85.05 north
// and GOOGLEOFFSET at the equator. At zoom level z one pixel is 2^(21 - z) units. Everything is
// computed in double precision; the constants are single-precision values widened to double.
// Nothing is checked: latitudes of +-90 lie outside the grid.
class MapsCalcul {
public:
    MapsCalcul() = delete;

    // Half the grid's width and height at zoom 21, in units; also the y of the equator.
    static constexpr float GOOGLEOFFSET = 420000000.0f;
    // Radius of the projection in units, divided in single precision: 133690152.
    static constexpr float GOOGLEOFFSET_RADIUS = GOOGLEOFFSET / 3.1415927f;
    static constexpr float MATHPI_180 = 0.017453292f; // degrees to radians

    // lon: degrees, east positive. Not rounded.
    static double LonToX(double lon);
    // x: grid units. Degrees, east positive.
    static double XToLon(double x);
    // lat: degrees, north positive, in (-90, 90). A whole number of units.
    static double LatToY(double lat);
    // y: grid units, rounded to a whole unit first. Degrees, north positive.
    static double YToLat(double y);

    // Longitude moved by delta pixels (east positive) at zoom, wrapped once into [-180, 180],
    // rounded to six decimals.
    static double adjustLonByPixels(double lon, int delta, int zoom);
    // Latitude moved by delta pixels (south positive) at zoom, rounded to six decimals.
    static double adjustLatByPixels(double lat, int delta, int zoom);
};

} // namespace dovrel
