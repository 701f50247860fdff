#pragma once

#include "runtime/Component.hpp"

#include <string>

namespace dovrel {

class SceneObject;

// A viewport whose content child scrolls vertically with a finger drag. The content is the
// child named contentName; its extent is the union of its children's rectangles.
// Drawing clips the content to the viewport.
class ScrollArea : public Component {
public:
    std::string contentName;

    SceneObject* content() const;
    // Moves the content up by dy screen pixels (down when negative), kept within its extent.
    void scrollBy(float dy);
    // Scrolls just enough to show the target (a descendant of the content) whole.
    void reveal(const SceneObject& target);
    float offset() const { return offset_; } // reference pixels the content is moved up

private:
    float maxOffset() const; // reference pixels
    void apply(float offset);

    float offset_ = 0.0f;
};

} // namespace dovrel
