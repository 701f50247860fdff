/*
 * Turns an elevation and a distance into the height of the sight line: 10 away at 45° gives 10.
 */
#include "geometry/ObstacleClearance.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace dovrel {

std::optional<double> ObstacleClearance::height(double elevation, double distance) {
    // Written as a negation so that NaN is refused too.
    if (!(elevation > 0.0)) {
        return std::nullopt;
    }
    // The tangent turns negative beyond 90.
    if (elevation >= 90.0) {
        return std::numeric_limits<double>::infinity();
    }
    return distance * std::tan(elevation * std::numbers::pi / 180.0);
}

} // namespace dovrel
