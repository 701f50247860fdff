#include "runtime/RectTransform.hpp"

namespace dovrel {

ScreenRect RectTransform::resolve(const ScreenRect& parent, float scale) const {
    const float x0 = parent.x + parent.width * anchorMin.x + offsetMin.x * scale;
    const float y0 = parent.y + parent.height * anchorMin.y + offsetMin.y * scale;
    const float x1 = parent.x + parent.width * anchorMax.x + offsetMax.x * scale;
    const float y1 = parent.y + parent.height * anchorMax.y + offsetMax.y * scale;
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace dovrel
