/*
 * Converts between a colour and its lower-case name through one table in which a value's number is
 * its index: red is 8, names[8] is "red", and searching for "red" stops at 8.
 */
#include "sitemap/GoogleMapColor.hpp"

#include <array>

namespace dovrel {

namespace {
// In the order of the enumeration's values.
constexpr std::array<std::string_view, 10> names{"black", "brown", "green",  "purple", "yellow",
                                                 "blue",  "gray",  "orange", "red",    "white"};
} // namespace

std::string_view colorName(GoogleMapColor color) {
    return names[static_cast<std::size_t>(color)];
}

std::optional<GoogleMapColor> colorNamed(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<GoogleMapColor>(i);
        }
    }
    return std::nullopt;
}

} // namespace dovrel
