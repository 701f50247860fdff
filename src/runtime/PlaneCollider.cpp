/*
 * Finds where a ray meets the plane of an object's rectangle, then tests that point in the
 * object's unrotated axes.
 */
#include "runtime/PlaneCollider.hpp"

#include "math/Quaternion.hpp"
#include "runtime/SceneObject.hpp"

#include <cmath>

namespace dovrel {

std::optional<RaycastHit> PlaneCollider::raycast(const Ray& ray) const {
    const Quat r = object().rotation();
    const Vec3 centre = object().position();
    const Vec3 normal = r * Vec3{0.0f, 1.0f, 0.0f};
    const float denom = dot(normal, ray.direction);
    if (std::fabs(denom) < 1e-6f) {
        return std::nullopt;
    }
    // Counted in lengths of ray.direction, so it is a world distance only for a unit direction.
    const float t = dot(centre - ray.origin, normal) / denom;
    if (t < 0.0f) {
        return std::nullopt;
    }
    const Vec3 point = ray.origin + ray.direction * t;
    const Vec3 local = inverse(r) * (point - centre);
    const Vec3 scale = object().localScaleInWorld();
    // Half extents: size.x 10 with scale.x 2 accepts local x from -10 to 10, edges included.
    if (std::fabs(local.x) > 0.5f * size.x * std::fabs(scale.x) ||
        std::fabs(local.z) > 0.5f * size.y * std::fabs(scale.z)) {
        return std::nullopt;
    }
    return RaycastHit{point, t};
}

} // namespace dovrel
