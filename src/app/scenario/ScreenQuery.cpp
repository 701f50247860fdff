/*
 * Reads from the runtime's scene which buttons and texts are shown and how scroll areas cut them
 * off. The searches walk the whole scene through two templates that pass over inactive objects;
 * the geometry climbs from an object through its parents. Nothing is kept between calls, so
 * results describe the scene as it is now and must be asked for again after a frame.
 */
#include "app/scenario/ScreenQuery.hpp"

#include "runtime/Button.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScrollArea.hpp"
#include "runtime/TouchDispatcher.hpp"

#include <algorithm>

namespace dovrel {

namespace {

// How far an object's edge may stand beyond its viewport's and still count as inside: positions
// summed through the tree and a scroll offset carry rounding errors of a small fraction of a
// pixel.
constexpr float edgeTolerance = 0.1f;

// Among several matches the first in the scene's order wins. match runs last, so it sees only
// active, interactable buttons.
template <class Match> SceneObject* firstButton(const Runtime& runtime, Match match) {
    for (SceneObject* o : runtime.scene().all()) {
        const Button* b = o->get<Button>();
        if (b != nullptr && b->interactable && o->activeInHierarchy() && match(*o, *b)) {
            return o;
        }
    }
    return nullptr;
}

template <class Visit> void forEachShownText(const Runtime& runtime, Visit visit) {
    for (SceneObject* o : runtime.scene().all()) {
        if (!o->activeInHierarchy()) {
            continue;
        }
        if (const Label* l = o->get<Label>()) {
            visit(l->text);
        }
        // Not an else: an object carrying both kinds of label has both texts visited.
        if (const Label3D* l = o->get<Label3D>()) {
            visit(l->text);
        }
    }
}

bool labelBelowContains(const SceneObject& o, std::string_view text) {
    if (const Label* l = o.get<Label>(); l != nullptr && l->text.find(text) != std::string::npos) {
        return true;
    }
    // An inactive child hides its whole subtree. The object passed in is not tested itself,
    // because firstButton() has already done so.
    return std::any_of(o.children().begin(), o.children().end(), [&](const auto& child) {
        return child->activeSelf() && labelBelowContains(*child, text);
    });
}

} // namespace

SceneObject* ScreenQuery::buttonWithOperation(const Runtime& runtime, std::string_view operation) {
    return firstButton(
        runtime, [&](const SceneObject&, const Button& b) { return b.operation == operation; });
}

SceneObject* ScreenQuery::buttonWithLabel(const Runtime& runtime, std::string_view text) {
    return firstButton(
        runtime, [&](const SceneObject& o, const Button&) { return labelBelowContains(o, text); });
}

bool ScreenQuery::showsText(const Runtime& runtime, std::string_view text) {
    bool found = false;
    forEachShownText(runtime, [&](const std::string& shown) {
        found = found || shown.find(text) != std::string::npos;
    });
    return found;
}

std::string ScreenQuery::shownTexts(const Runtime& runtime) {
    std::string all;
    forEachShownText(runtime, [&](const std::string& shown) {
        if (!shown.empty()) {
            all += (all.empty() ? "\"" : ", \"") + shown + "\"";
        }
    });
    return all.empty() ? "no text" : all;
}

ScrollArea* ScreenQuery::enclosingScrollArea(const SceneObject& object) {
    for (SceneObject* p = object.parent(); p != nullptr; p = p->parent()) {
        if (auto* scroll = p->get<ScrollArea>()) {
            return scroll;
        }
    }
    return nullptr;
}

ScreenRect ScreenQuery::visibleArea(const Runtime& runtime, const SceneObject& object) {
    const Vec2 size = runtime.screenSize();
    ScreenRect area{0.0f, 0.0f, size.x, size.y};
    for (SceneObject* p = object.parent(); p != nullptr; p = p->parent()) {
        if (p->get<ScrollArea>() != nullptr) {
            // Each scroll area above the object clips it, not just the nearest one.
            area = area.intersect(runtime.screenRect(*p));
        }
    }
    return area;
}

float ScreenQuery::revealTravel(const Runtime& runtime, const SceneObject& object) {
    if (enclosingScrollArea(object) == nullptr) {
        return 0.0f;
    }
    const ScreenRect area = visibleArea(runtime, object);
    const ScreenRect r = runtime.screenRect(object);
    // With an area from 100 to 500, a button from 60 to 110 gives 100 - 60 = 40, upwards; one from
    // 480 to 530 gives 500 - 530 = -30, downwards.
    if (r.y + edgeTolerance < area.y) {
        return area.y - r.y;
    }
    if (r.y + r.height > area.y + area.height + edgeTolerance) {
        return (area.y + area.height) - (r.y + r.height);
    }
    return 0.0f;
}

bool ScreenQuery::reachable(const Runtime& runtime, const SceneObject& button) {
    const ScreenRect area = runtime.screenRect(button).intersect(visibleArea(runtime, button));
    if (!(area.width > 0.0f && area.height > 0.0f)) {
        return false;
    }
    // Touches the middle of the visible part and climbs to the nearest button, so a hit on the
    // button's own label counts, while another object lying on top makes the result false.
    for (SceneObject* o = runtime.touches().hitTest(area.center()); o != nullptr; o = o->parent()) {
        if (o->get<Button>() != nullptr) {
            return o == &button;
        }
    }
    return false;
}

} // namespace dovrel
