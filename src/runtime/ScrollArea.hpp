#pragma once

#include "runtime/Component.hpp"
#include "runtime/RectTransform.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {

class SceneObject;

// A viewport whose content child scrolls vertically with a finger drag. The content is the
// child named contentName; its extent is the union of its children's rectangles. The children's
// rectangles are measured again only when the tree changes (an object created, destroyed, moved,
// shown or hidden), the content's size or the screen's scale changes, or contentMoved is called,
// so that neither a scroll nor a frame drawn walks every row. Drawing clips the content to the
// viewport.
class ScrollArea : public Component {
public:
    std::string contentName;

    SceneObject* content() const;
    // Moves the content up by dy screen pixels (down when negative), kept within its extent.
    void scrollBy(float dy);
    // Scrolls just enough to show the target (a descendant of the content) whole.
    void reveal(const SceneObject& target);
    float offset() const { return offset_; } // reference pixels the content is moved up
    // The content's children moved in place: their rectangles are measured again.
    void contentMoved() { layout_.reset(); }
    // The indices of the content's children whose rectangles come within a pixel of the area,
    // the content standing at rect (screen pixels): a superset of those that meet it.
    std::vector<std::size_t> childrenNear(const ScreenRect& rect, const ScreenRect& area) const;

private:
    // The children's rectangles in a content at the origin, and how far the lowest shown one
    // reaches below the content's top, in screen pixels, for the tree revision, content size
    // and scale they were measured at.
    struct Layout {
        std::uint64_t revision = 0;
        float width = 0.0f;
        float height = 0.0f;
        float scale = 0.0f;
        std::vector<ScreenRect> children;
        float depth = 0.0f;
    };
    float maxOffset() const; // reference pixels
    const Layout& layout(const SceneObject& content, const ScreenRect& rect) const;
    void apply(float offset);

    float offset_ = 0.0f;
    mutable std::optional<Layout> layout_; // a cache, measured when asked
};

} // namespace dovrel
