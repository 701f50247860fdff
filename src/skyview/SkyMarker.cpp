#include "skyview/SkyMarker.hpp"

#include "math/Quaternion.hpp"
#include "runtime/SceneObject.hpp"

#include <cmath>
#include <numbers>

namespace dovrel {

void SkyMarker::place(SceneObject& marker, float azimuth, float elevation) {
    constexpr float radiansPerDegree = std::numbers::pi_v<float> / 180.0f;
    const float a = azimuth * radiansPerDegree;
    const float e = elevation * radiansPerDegree;
    marker.setPosition(Vec3{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)} *
                       sphereRadius);
    // Faces the origin: the template's own pitch less the elevation, the azimuth as yaw, and the
    // template's yaw as roll.
    const Vec3 own = toEuler(marker.rotation());
    marker.setRotation(fromEuler(own.x - elevation, azimuth, own.y));
}

} // namespace dovrel
