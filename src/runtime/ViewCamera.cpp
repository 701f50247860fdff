/*
 * Converts between screen pixels and world space for both projections. Both methods go through
 * normalized coordinates from -1 to 1 and share the same half-height helpers, so a world point
 * sent to the screen and back gives a ray that passes through it.
 */
#include "runtime/ViewCamera.hpp"

#include "math/Angles.hpp"
#include "math/Quaternion.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SceneObject.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

namespace {
float tanHalfFov(float fovDegrees) {
    return std::tan(toRadians(fovDegrees) * 0.5f);
}

// The half height an orthographic camera shows on a screen: its size on the reference screen,
// more on a taller one (the layouts scale by the width there).
float shownHalfHeight(float size, Vec2 screenSize) {
    // The two ratios multiply to 1 on a screen shaped like the reference; on one twice as tall for
    // its width the product is 2 and the half height doubles. A wider screen stays at size.
    const float reference = Runtime::referenceSize.x / Runtime::referenceSize.y;
    return size * std::max(1.0f, reference * screenSize.y / screenSize.x);
}
} // namespace

Ray ViewCamera::screenPointToRay(Vec2 point, Vec2 screenSize) const {
    const float aspect = screenSize.x / screenSize.y;
    const float nx = 2.0f * point.x / screenSize.x - 1.0f;
    const float ny = 2.0f * point.y / screenSize.y - 1.0f;
    const Quat r = object().rotation();
    const Vec3 p = object().position();
    if (projection == Projection::Orthographic) {
        const float half = shownHalfHeight(orthographicSize, screenSize);
        const Vec3 local{nx * half * aspect, ny * half, 0.0f};
        return {p + r * local, normalized(r * Vec3{0.0f, 0.0f, 1.0f})};
    }
    // Builds the direction at depth 1, where the view's half height is t, then normalizes it.
    const float t = tanHalfFov(fieldOfView);
    return {p, normalized(r * Vec3{nx * t * aspect, ny * t, 1.0f})};
}

std::optional<Vec3> ViewCamera::worldToScreen(Vec3 world, Vec2 screenSize) const {
    const Vec3 local = inverse(object().rotation()) * (world - object().position());
    // With a positive near plane this test also keeps the perspective division by local.z away
    // from zero.
    if (local.z < nearPlane || local.z > farPlane) {
        return std::nullopt;
    }
    const float aspect = screenSize.x / screenSize.y;
    float nx = 0.0f;
    float ny = 0.0f;
    if (projection == Projection::Orthographic) {
        const float half = shownHalfHeight(orthographicSize, screenSize);
        nx = local.x / (half * aspect);
        ny = local.y / half;
    } else {
        const float t = tanHalfFov(fieldOfView);
        nx = local.x / (local.z * t * aspect);
        ny = local.y / (local.z * t);
    }
    return Vec3{(nx + 1.0f) * 0.5f * screenSize.x, (ny + 1.0f) * 0.5f * screenSize.y, local.z};
}

} // namespace dovrel
