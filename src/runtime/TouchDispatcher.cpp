/*
 * Follows each finger by its touch id from Began to its end and decides whether it scrolls or
 * taps. Began records the object hit and the nearest scroll area above it; later phases work from
 * that record and ignore fingers without one. Since objects may vanish between frames, the
 * recorded pointers are looked up in the scene before they are followed.
 */
#include "runtime/TouchDispatcher.hpp"

#include "runtime/Button.hpp"
#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScrollArea.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

namespace {
bool takesTouches(const SceneObject& o) {
    if (o.get<Button>() != nullptr) {
        return true;
    }
    const Image* img = o.get<Image>();
    return img != nullptr && img->enabled && img->blocksTouches;
}

// The pointer is only compared until it is found in the scene; activeInHierarchy comes second
// because target may no longer exist.
bool inScene(const Scene& scene, const SceneObject* target) {
    const auto all = scene.all();
    return std::find(all.begin(), all.end(), target) != all.end() && target->activeInHierarchy();
}

template <class T> T* nearestUp(SceneObject* o) {
    for (; o != nullptr; o = o->parent()) {
        if (T* t = o->get<T>()) {
            return t;
        }
    }
    return nullptr;
}
} // namespace

SceneObject* TouchDispatcher::hitTest(Vec2 point) const {
    SceneObject* top = nullptr;
    for (SceneObject* o : runtime_.scene().all()) {
        if (!o->activeInHierarchy() || !takesTouches(*o) ||
            !runtime_.screenRect(*o).contains(point)) {
            continue;
        }
        // Content scrolled out of its viewport takes no touches.
        bool clipped = false;
        // One scroll area up the parent chain that does not contain the point is enough to reject
        // the object, so nested areas all have to show it.
        for (SceneObject* p = o->parent(); p != nullptr && !clipped; p = p->parent()) {
            clipped = p->get<ScrollArea>() != nullptr && !runtime_.screenRect(*p).contains(point);
        }
        if (!clipped) {
            top = o; // later in tree order is drawn over earlier
        }
    }
    return top;
}

void TouchDispatcher::dispatch() {
    for (const Touch& t : runtime_.services().input.touches()) {
        switch (t.phase) {
        case TouchPhase::Began: {
            SceneObject* hit = hitTest(t.position);
            ScrollArea* scroll = nearestUp<ScrollArea>(hit);
            fingers_[t.id] =
                Finger{hit, scroll != nullptr ? &scroll->object() : nullptr, t.position, false};
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            auto it = fingers_.find(t.id);
            if (it == fingers_.end()) {
                break;
            }
            Finger& f = it->second;
            const Vec2 moved = t.position - f.start;
            if (!f.dragging && std::hypot(moved.x, moved.y) > dragThreshold) {
                // Without a scroll area the finger never counts as dragging, so a long move can
                // still end as a tap.
                f.dragging = f.scroll != nullptr;
            }
            if (f.dragging && inScene(runtime_.scene(), f.scroll)) {
                if (auto* scroll = f.scroll->get<ScrollArea>()) {
                    scroll->scrollBy(t.deltaPosition.y);
                }
            }
            break;
        }
        case TouchPhase::Ended: {
            auto it = fingers_.find(t.id);
            if (it == fingers_.end()) {
                break;
            }
            // A copy, because erasing the entry would leave a reference dangling.
            const Finger f = it->second;
            fingers_.erase(it);
            if (f.dragging || f.pressed == nullptr || !inScene(runtime_.scene(), f.pressed)) {
                break;
            }
            SceneObject* hit = hitTest(t.position);
            Button* pressed = nearestUp<Button>(f.pressed);
            // Buttons are compared, not the objects hit, so a finger may go down on one child of a
            // button and lift on another.
            if (pressed != nullptr && nearestUp<Button>(hit) == pressed) {
                pressed->press();
            }
            break;
        }
        case TouchPhase::Canceled:
            fingers_.erase(t.id);
            break;
        }
    }
}

} // namespace dovrel
