#pragma once

#include "math/Vector.hpp"
#include "runtime/Component.hpp"
#include "runtime/ViewCamera.hpp"

#include <optional>

namespace dovrel {

struct RaycastHit {
    Vec3 point;
    float distance = 0.0f;
};

// A rectangle in its object's local x-z plane (normal +y), centred on the object,
// size in local units before the object's scale.
class PlaneCollider : public Component {
public:
    Vec2 size{10.0f, 10.0f};

    std::optional<RaycastHit> raycast(const Ray& ray) const;
};

} // namespace dovrel
