/*
 * Computes pixel rectangles from their corners, both for clipping and for placing a widget in its
 * parent.
 */
#include "runtime/RectTransform.hpp"

#include <algorithm>

namespace dovrel {

ScreenRect ScreenRect::intersect(const ScreenRect& other) const {
    const float x0 = std::max(x, other.x);
    const float y0 = std::max(y, other.y);
    const float x1 = std::min(x + width, other.x + other.width);
    const float y1 = std::min(y + height, other.y + other.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Anchors follow the parent's size, offsets follow scale: from x 0 and width 1000, anchors 0 and 1
// with offsets 20 and -20 at scale 0.5 give edges 10 and 990, width 980.
ScreenRect RectTransform::resolve(const ScreenRect& parent, float scale) const {
    const float x0 = parent.x + parent.width * anchorMin.x + offsetMin.x * scale;
    const float y0 = parent.y + parent.height * anchorMin.y + offsetMin.y * scale;
    const float x1 = parent.x + parent.width * anchorMax.x + offsetMax.x * scale;
    const float y1 = parent.y + parent.height * anchorMax.y + offsetMax.y * scale;
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace dovrel
