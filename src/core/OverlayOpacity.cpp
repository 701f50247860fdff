/*
 * Applies an opacity to the image and the label of one element, whichever of them it has. An
 * immediate change is a cross-fade of zero seconds, so both calls share one path.
 */
#include "core/OverlayOpacity.hpp"

#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/SceneObject.hpp"

namespace dovrel {

void OverlayOpacity::set(SceneObject& element, float opacity) {
    crossFade(element, opacity, 0.0f);
}

void OverlayOpacity::crossFade(SceneObject& element, float opacity, float duration) {
    if (auto* image = element.get<Image>()) {
        image->crossFadeAlpha(opacity, duration);
    }
    if (auto* label = element.get<Label>()) {
        label->crossFadeAlpha(opacity, duration);
    }
}

} // namespace dovrel
