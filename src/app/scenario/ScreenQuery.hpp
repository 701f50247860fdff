#pragma once

#include "runtime/RectTransform.hpp"

#include <string>
#include <string_view>

namespace dovrel {

class Button;
class Runtime;
class SceneObject;
class ScrollArea;

// What a user sees of the loaded screen: shown buttons and texts, and where they stand.
class ScreenQuery {
public:
    ScreenQuery() = delete;

    // The first shown, interactable button bound to the operation, or null.
    static SceneObject* buttonWithOperation(const Runtime& runtime, std::string_view operation);
    // The first shown, interactable button whose label (on it or below it) contains text.
    static SceneObject* buttonWithLabel(const Runtime& runtime, std::string_view text);
    // Whether a shown label or 3D label contains text.
    static bool showsText(const Runtime& runtime, std::string_view text);
    // Every shown text, one a line, for messages.
    static std::string shownTexts(const Runtime& runtime);

    // The scroll area the object lies in, or null.
    static ScrollArea* enclosingScrollArea(const SceneObject& object);
    // The part of the screen where the object can be touched: the screen, cut by the viewports
    // of the scroll areas it lies in.
    static ScreenRect visibleArea(const Runtime& runtime, const SceneObject& object);
};

} // namespace dovrel
