#include "skyview/SkyChartProjection.hpp"

#include "geometry/SatCalcul.hpp"
#include "math/Angles.hpp"

#include <cmath>

namespace dovrel {
namespace {

// Bisection steps that place the arc's ends on the horizon: 2^-20 of a degree.
constexpr int horizonSteps = 20;

// The satellite longitude `offset` degrees east of the site, within [-180, 180].
double satelliteAt(double siteLongitude, double offset) {
    return std::remainder(siteLongitude + offset, 360.0);
}

} // namespace

Vec2 SkyChartProjection::toChart(float azimuth, float elevation) {
    const float r = (90.0f - elevation) / 90.0f;
    const float a = azimuth * radiansPerDegree;
    return {r * std::sin(a), r * std::cos(a)};
}

std::vector<Vec2> SkyChartProjection::geostationaryArc(double siteLatitude, double siteLongitude) {
    const auto elevation = [&](double offset) {
        return SatCalcul::getElevation(siteLatitude, siteLongitude,
                                       satelliteAt(siteLongitude, offset));
    };
    const auto point = [&](double offset) {
        const double satellite = satelliteAt(siteLongitude, offset);
        return toChart(SatCalcul::getAzimuth(siteLatitude, siteLongitude, satellite),
                       SatCalcul::getElevation(siteLatitude, siteLongitude, satellite));
    };
    std::vector<Vec2> arc;
    if (!(elevation(0.0) > 0.0f)) {
        return arc;
    }
    // The last whole degree above the horizon east of the site (the arc is symmetric about the
    // site's meridian), then the horizon between it and the next by bisection.
    int whole = 0;
    while (whole < 90 && elevation(whole + 1) > 0.0f) {
        ++whole;
    }
    double above = whole;
    double below = whole + 1;
    for (int i = 0; i < horizonSteps; ++i) {
        const double middle = (above + below) * 0.5;
        (elevation(middle) > 0.0f ? above : below) = middle;
    }
    arc.push_back(point(-above));
    for (int d = -whole; d <= whole; ++d) {
        arc.push_back(point(d));
    }
    arc.push_back(point(above));
    return arc;
}

} // namespace dovrel
