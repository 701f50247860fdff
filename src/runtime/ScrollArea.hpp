#pragma once

#include "runtime/Component.hpp"
#include "runtime/RectTransform.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace dovrel {

class SceneObject;

// A viewport whose content child scrolls vertically with a finger drag. The content is the
// child named contentName; its extent is the union of its children's rectangles, measured again
// only when the tree changes (an object created, destroyed, moved, shown or hidden), the
// content's size or the screen's scale changes, or contentMoved is called, so that a scroll does
// not cost a walk over every row. Drawing clips the content to the viewport.
class ScrollArea : public Component {
public:
    std::string contentName;

    SceneObject* content() const;
    // Moves the content up by dy screen pixels (down when negative), kept within its extent.
    void scrollBy(float dy);
    // Scrolls just enough to show the target (a descendant of the content) whole.
    void reveal(const SceneObject& target);
    float offset() const { return offset_; } // reference pixels the content is moved up
    // The content's children moved in place: their extent is measured again.
    void contentMoved() { extent_.reset(); }

private:
    // How far the lowest child reaches below the content's top, in screen pixels, for the tree
    // revision, content size and scale it was measured at.
    struct Extent {
        std::uint64_t revision = 0;
        float width = 0.0f;
        float height = 0.0f;
        float scale = 0.0f;
        float depth = 0.0f;
    };
    float maxOffset(); // reference pixels
    float depthBelowTop(const SceneObject& content, const ScreenRect& rect, float scale);
    void apply(float offset);

    float offset_ = 0.0f;
    std::optional<Extent> extent_;
};

} // namespace dovrel
