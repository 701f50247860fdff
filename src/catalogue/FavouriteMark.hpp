#pragma once

#include "runtime/Color.hpp"

namespace dovrel {

class Button;

// The favourite mark of a satellite button: its normal (idle) colour. Only the exact favourite
// colour counts as marked; every other colour, the template's own included, does not.
class FavouriteMark {
public:
    FavouriteMark() = delete;

    // Dark red, opaque.
    static constexpr Color favourite{100.0f / 255.0f, 0.0f, 0.0f, 1.0f};
    // Translucent blue.
    static constexpr Color plain{0.0f, 20.0f / 255.0f, 154.0f / 255.0f, 90.0f / 255.0f};

    static bool isMarked(const Button& button);
    // Gives the button the favourite colour (marked) or the plain colour.
    static void set(Button& button, bool marked);
};

} // namespace dovrel
