/*
 * Blends, tints and parses colours. Text that starts with # is read as hex pairs and other text as
 * four numbers; both ways answer bad input with an empty optional, never with a partly filled
 * colour.
 */
#include "runtime/Color.hpp"

#include "math/Vector.hpp"
#include "runtime/TextParse.hpp"

#include <algorithm>
#include <charconv>

namespace dovrel {

Color lerp(const Color& a, const Color& b, float t) {
    const float k = clamp01(t);
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
            a.a + (b.a - a.a) * k};
}

Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

std::optional<Color> parseColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        const std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        // Alpha keeps this 1 when only six digits are given.
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            unsigned v = 0;
            auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, v, 16);
            // The end pointer is checked as well because from_chars succeeds on "4g" after one
            // digit. A full pair such as "80" gives 128 / 255, about 0.502.
            if (ec != std::errc() || end != hex.data() + 2 * i + 2) {
                return std::nullopt;
            }
            c[i] = static_cast<float>(v) / 255.0f;
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    auto v = parseFloats(text);
    if (!v || v->size() != 4 ||
        std::any_of(v->begin(), v->end(), [](float c) { return c < 0.0f || c > 1.0f; })) {
        return std::nullopt;
    }
    return Color{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

} // namespace dovrel
