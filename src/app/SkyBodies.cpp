#include "app/SkyBodies.hpp"

#include "geometry/SkyCalcul.hpp"

#include <cmath>
#include <numbers>

namespace dovrel {

namespace {

// A unit world direction (x east, y up, z north) of a place in the sky; none below the horizon.
std::optional<Vec3> direction(const SkyPosition& p) {
    if (p.elevation <= 0.0) {
        return std::nullopt;
    }
    const double az = p.azimuth * std::numbers::pi / 180.0;
    const double el = p.elevation * std::numbers::pi / 180.0;
    return Vec3{static_cast<float>(std::sin(az) * std::cos(el)), static_cast<float>(std::sin(el)),
                static_cast<float>(std::cos(az) * std::cos(el))};
}

} // namespace

SimSkyBodies skyBodiesAt(double latitude, double longitude, double utc) {
    return {direction(SkyCalcul::sun(latitude, longitude, utc)),
            direction(SkyCalcul::moon(latitude, longitude, utc))};
}

} // namespace dovrel
