#include "runtime/ScrollArea.hpp"

#include "runtime/Runtime.hpp"

#include <algorithm>

namespace dovrel {

SceneObject* ScrollArea::content() const {
    return object().findChild(contentName);
}

float ScrollArea::maxOffset() const {
    SceneObject* c = content();
    if (c == nullptr) {
        return 0.0f;
    }
    const float scale = runtime().uiScale();
    const ScreenRect view = runtime().screenRect(object());
    // Bottom of the content as it would stand unscrolled.
    float bottom = view.y;
    for (const auto& child : c->children()) {
        if (child->activeSelf()) {
            bottom = std::min(bottom, runtime().screenRect(*child).y - offset_ * scale);
        }
    }
    return (view.y - bottom) / scale;
}

void ScrollArea::apply(float offset) {
    SceneObject* c = content();
    if (c == nullptr) {
        return;
    }
    const float delta = offset - offset_;
    c->rect.offsetMin.y += delta;
    c->rect.offsetMax.y += delta;
    offset_ = offset;
}

void ScrollArea::scrollBy(float dy) {
    apply(std::clamp(offset_ + dy / runtime().uiScale(), 0.0f, maxOffset()));
}

void ScrollArea::reveal(const SceneObject& target) {
    const ScreenRect view = runtime().screenRect(object());
    const ScreenRect r = runtime().screenRect(target);
    if (r.y < view.y) {
        scrollBy(view.y - r.y);
    } else if (r.y + r.height > view.y + view.height) {
        scrollBy((view.y + view.height) - (r.y + r.height));
    }
}

} // namespace dovrel
