/*
 * Scrolls a content object inside a viewport by shifting its rectangle, and reports which children
 * come near a given visible part. offset_ is the shift applied so far, in interface units, while
 * scrollBy() and reveal() work in screen pixels. layout() caches the children's rectangles
 * relative to the content, so a scroll, which leaves the content's size alone, does not rebuild
 * them.
 */
#include "runtime/ScrollArea.hpp"

#include "runtime/Runtime.hpp"

#include <algorithm>

namespace dovrel {

SceneObject* ScrollArea::content() const {
    return object().findChild(contentName);
}

const ScrollArea::Layout& ScrollArea::layout(const SceneObject& content,
                                             const ScreenRect& rect) const {
    const std::uint64_t revision = runtime().scene().revision();
    const float scale = runtime().uiScale();
    if (layout_ && layout_->revision == revision && layout_->width == rect.width &&
        layout_->height == rect.height && layout_->scale == scale) {
        return *layout_;
    }
    Layout l{revision, rect.width, rect.height, scale, {}, 0.0f};
    const ScreenRect origin{0.0f, 0.0f, rect.width, rect.height};
    // Starts at the content's top edge, so depth is 0 with no shown child. Hidden children keep
    // their slot, since the index must match children().
    float lowest = rect.height;
    l.children.reserve(content.children().size());
    for (const auto& child : content.children()) {
        l.children.push_back(child->rect.resolve(origin, scale));
        if (child->activeSelf()) {
            lowest = std::min(lowest, l.children.back().y);
        }
    }
    l.depth = rect.height - lowest;
    layout_ = std::move(l);
    return *layout_;
}

std::vector<std::size_t> ScrollArea::childrenNear(const ScreenRect& rect,
                                                  const ScreenRect& area) const {
    std::vector<std::size_t> out;
    const SceneObject* c = content();
    if (c == nullptr) {
        return out;
    }
    // Within a pixel: the rectangles here stand at the origin, where rounding differs.
    const ScreenRect near{area.x - rect.x - 1.0f, area.y - rect.y - 1.0f, area.width + 2.0f,
                          area.height + 2.0f};
    const Layout& l = layout(*c, rect);
    for (std::size_t i = 0; i < l.children.size(); ++i) {
        const ScreenRect seen = l.children[i].intersect(near);
        if (seen.width > 0.0f && seen.height > 0.0f) {
            out.push_back(i);
        }
    }
    return out;
}

float ScrollArea::maxOffset() const {
    SceneObject* c = content();
    if (c == nullptr) {
        return 0.0f;
    }
    const float scale = runtime().uiScale();
    const ScreenRect view = runtime().screenRect(object());
    const ScreenRect rect = runtime().screenRect(*c);
    // Bottom of the content as it would stand unscrolled.
    const float top = rect.y + rect.height - offset_ * scale;
    // With scale 2, view.y 100, an unscrolled top of 500 and a depth of 700, bottom is -200 and
    // the result 150. The min keeps the result from going below 0, which the clamp in scrollBy()
    // needs.
    const float bottom = std::min(view.y, top - layout(*c, rect).depth);
    return (view.y - bottom) / scale;
}

void ScrollArea::apply(float offset) {
    SceneObject* c = content();
    if (c == nullptr) {
        return;
    }
    // Moving both offsets by the same amount shifts the content without resizing it.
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
    // A target below the viewport is brought up just far enough; one that is cut at both ends gets
    // its bottom edge aligned.
    if (r.y < view.y) {
        scrollBy(view.y - r.y);
    } else if (r.y + r.height > view.y + view.height) {
        scrollBy((view.y + view.height) - (r.y + r.height));
    }
}

} // namespace dovrel
