#include "runtime/ScrollArea.hpp"

#include "runtime/Runtime.hpp"

#include <algorithm>

namespace dovrel {

SceneObject* ScrollArea::content() const {
    return object().findChild(contentName);
}

float ScrollArea::depthBelowTop(const SceneObject& content, const ScreenRect& rect, float scale) {
    const std::uint64_t revision = runtime().scene().revision();
    if (extent_ && extent_->revision == revision && extent_->width == rect.width &&
        extent_->height == rect.height && extent_->scale == scale) {
        return extent_->depth;
    }
    const float top = rect.y + rect.height;
    float lowest = top;
    for (const auto& child : content.children()) {
        if (child->activeSelf()) {
            lowest = std::min(lowest, child->rect.resolve(rect, scale).y);
        }
    }
    extent_ = Extent{revision, rect.width, rect.height, scale, top - lowest};
    return extent_->depth;
}

float ScrollArea::maxOffset() {
    SceneObject* c = content();
    if (c == nullptr) {
        return 0.0f;
    }
    const float scale = runtime().uiScale();
    const ScreenRect view = runtime().screenRect(object());
    const ScreenRect rect = runtime().screenRect(*c);
    // Bottom of the content as it would stand unscrolled.
    const float top = rect.y + rect.height - offset_ * scale;
    const float bottom = std::min(view.y, top - depthBelowTop(*c, rect, scale));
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
