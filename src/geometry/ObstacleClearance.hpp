#pragma once

#include <optional>

namespace dovrel {

// How high the line of sight to a satellite passes above the dish: at a horizontal distance d
// from the dish it has risen d · tan(elevation), so an obstacle there no higher than that
// (measured from the dish's height) leaves the satellite in view.
class ObstacleClearance {
public:
    ObstacleClearance() = delete;

    // The rise at distance (any unit, the rise comes in the same one; 0 or more) for an
    // elevation in degrees. None when the satellite is not above the horizon (elevation 0 or
    // below, or not a number): there is no line of sight to clear anything. Infinity from 90
    // up: the line is vertical.
    static std::optional<double> height(double elevation, double distance);
};

} // namespace dovrel
