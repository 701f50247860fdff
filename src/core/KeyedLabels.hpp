#pragma once

#include "core/ParametreScript.hpp"
#include "runtime/Controller.hpp"
#include "runtime/Label.hpp"

#include <span>
#include <string_view>

namespace dovrel {

// A controller's label field and the string key of its text, so that one table declares the
// fields to the layout and sets their texts.
template <class C> struct KeyedLabel {
    const char* field;    // the field's name in the layout
    Label* C::*label;     // the field
    std::string_view key; // the string key of its text
};

// Declares every label of the table as a field of controller.
template <class C>
void bindKeyedLabels(Binder& binder, C& controller, std::span<const KeyedLabel<C>> labels) {
    for (const KeyedLabel<C>& l : labels) {
        binder.field(l.field, controller.*l.label);
    }
}

// Sets every label of the table from its key, in table order, unless the language is "Fr": the
// French texts of the layout then stay.
template <class C>
void setKeyedLabels(const C& controller, std::span<const KeyedLabel<C>> labels,
                    const ParametreScript::StringServices& services) {
    if (ParametreScript::language == "Fr") {
        return;
    }
    for (const KeyedLabel<C>& l : labels) {
        (controller.*l.label)->text = ParametreScript::getString(services, l.key);
    }
}

} // namespace dovrel
