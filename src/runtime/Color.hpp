#pragma once

#include <optional>
#include <string_view>

namespace dovrel {

// Straight RGBA, each component 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Component-wise interpolation, t clamped to [0, 1].
Color lerp(const Color& a, const Color& b, float t);
Color operator*(const Color& a, const Color& b);

// "#RRGGBB", "#RRGGBBAA" or four numbers "r g b a" in 0..1 (read strictly, so finite);
// none for anything else.
std::optional<Color> parseColor(std::string_view text);

} // namespace dovrel
