#pragma once

#include "math/Vector.hpp"

namespace dovrel {

// A rectangle in screen pixels, origin at the bottom left.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The part of this rectangle inside other; empty (zero size) when they do not meet.
    ScreenRect intersect(const ScreenRect& other) const;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Placement of a widget inside its parent's rectangle: anchors are fractions of the parent
// (0..1 from the bottom left), offsets are reference pixels added to the anchored corners.
struct RectTransform {
    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{1.0f, 1.0f};
    Vec2 offsetMin{0.0f, 0.0f}; // added to the lower-left anchored corner
    Vec2 offsetMax{0.0f, 0.0f}; // added to the upper-right anchored corner

    // The rectangle inside parent; scale turns reference pixels into screen pixels.
    ScreenRect resolve(const ScreenRect& parent, float scale) const;
};

} // namespace dovrel
