#pragma once

#include "math/Vector.hpp"
#include "runtime/Color.hpp"
#include "runtime/Component.hpp"

#include <optional>

namespace dovrel {

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
};

// A view camera on its object: it looks along the object's +z with +y up (left-handed).
// It fills the whole screen.
class ViewCamera : public Component {
public:
    enum class Projection { Orthographic, Perspective };

    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f; // vertical, degrees (perspective)
    // Half the view height on the reference screen, world units (orthographic): a screen taller
    // than the reference's shows more, so that a world unit keeps its size against the layouts.
    float orthographicSize = 5.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    Color background = Color::clear();

    // Ray from the camera through a screen point (pixels from the bottom left).
    Ray screenPointToRay(Vec2 point, Vec2 screenSize) const;
    // Screen point (pixels from the bottom left) and depth along the view of a world point;
    // nothing when the point lies behind the camera or outside the clip range.
    std::optional<Vec3> worldToScreen(Vec3 world, Vec2 screenSize) const;
};

} // namespace dovrel
