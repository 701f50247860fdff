#pragma once

#include "runtime/Color.hpp"
#include "runtime/Component.hpp"

#include <functional>
#include <string>

namespace dovrel {

// A control that calls one operation when tapped while shown and interactable.
// Its look is the object's image tinted by normalColor, dimmed when not interactable.
class Button : public Component {
public:
    Color normalColor = Color::white();
    bool interactable = true;
    std::string operation; // name of the bound controller operation
    std::function<void()> onClick;

    // The tap: calls the operation when interactable.
    void press() const {
        if (interactable && onClick) {
            onClick();
        }
    }
};

} // namespace dovrel
