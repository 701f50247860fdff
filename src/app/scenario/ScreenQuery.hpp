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
    // How far the content of the object's scroll area must move (screen pixels, up positive)
    // to show the object whole; 0 when it is shown whole or lies in no scroll area.
    static float revealTravel(const Runtime& runtime, const SceneObject& object);
    // Whether a tap at the middle of the button's visible part reaches it now, with nothing (a
    // dialog) over it.
    static bool reachable(const Runtime& runtime, const SceneObject& button);
};

} // namespace dovrel
