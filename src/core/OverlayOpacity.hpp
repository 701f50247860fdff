#pragma once

namespace dovrel {

class SceneObject;

// Display opacity of an overlay element: that of its image and of its label, over their colours.
class OverlayOpacity {
public:
    OverlayOpacity() = delete;

    // Sets the opacity at once.
    static void set(SceneObject& element, float opacity);
    // Animates the opacity from its current value to opacity over duration seconds.
    static void crossFade(SceneObject& element, float opacity, float duration);
};

} // namespace dovrel
