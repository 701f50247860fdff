/*
 * The button's idle colour is the only place the mark is kept: set() writes it and isMarked()
 * compares it.
 */
#include "catalogue/FavouriteMark.hpp"

#include "runtime/Button.hpp"

namespace dovrel {

bool FavouriteMark::isMarked(const Button& button) {
    return button.normalColor == favourite;
}

void FavouriteMark::set(Button& button, bool marked) {
    button.normalColor = marked ? favourite : plain;
}

} // namespace dovrel
