#include "app/SkyBodies.hpp"

#include "geometry/SkyCalcul.hpp"
#include "math/SkyDirection.hpp"

namespace dovrel {

namespace {

// A unit world direction (x east, y up, z north) of a place in the sky; none below the horizon.
std::optional<Vec3> direction(const SkyPosition& p) {
    if (p.elevation <= 0.0) {
        return std::nullopt;
    }
    return skyDirection(static_cast<float>(p.azimuth), static_cast<float>(p.elevation));
}

} // namespace

SimSkyBodies skyBodiesAt(double latitude, double longitude, double utc) {
    return {direction(SkyCalcul::sun(latitude, longitude, utc)),
            direction(SkyCalcul::moon(latitude, longitude, utc))};
}

} // namespace dovrel
