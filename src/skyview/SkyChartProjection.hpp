#pragma once

#include "math/Vector.hpp"

#include <vector>

namespace dovrel {

// The polar chart of the sky at a site, as the sky chart draws it: the zenith at the centre, the
// horizon on the unit circle, north at the top (+y) and east at the right (+x), the distance
// from the centre in proportion to the angle from the zenith, (90 - elevation) / 90. A direction
// below the horizon lies outside the unit circle.
class SkyChartProjection {
public:
    SkyChartProjection() = delete;

    // The chart point of a direction: azimuth clockwise from north and elevation, degrees.
    static Vec2 toChart(float azimuth, float elevation);

    // The geostationary arc as seen from the site (degrees, north and east positive), west to
    // east: its chart points at every whole degree of satellite longitude above the horizon,
    // with the two points where it meets the horizon at its ends. Empty when no part of the arc
    // rises above the horizon (a site near a pole).
    static std::vector<Vec2> geostationaryArc(double siteLatitude, double siteLongitude);
};

} // namespace dovrel
