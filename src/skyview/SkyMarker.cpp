#include "skyview/SkyMarker.hpp"

#include "math/Quaternion.hpp"
#include "math/SkyDirection.hpp"
#include "runtime/SceneObject.hpp"

namespace dovrel {

void SkyMarker::place(SceneObject& marker, float azimuth, float elevation) {
    marker.setPosition(skyDirection(azimuth, elevation) * sphereRadius);
    // Faces the origin: the template's own pitch less the elevation, the azimuth as yaw, and the
    // template's yaw as roll.
    const Vec3 own = toEuler(marker.rotation());
    marker.setRotation(fromEuler(own.x - elevation, azimuth, own.y));
}

} // namespace dovrel
