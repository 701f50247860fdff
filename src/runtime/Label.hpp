#pragma once

#include "runtime/Color.hpp"
#include "runtime/Component.hpp"
#include "runtime/CrossFade.hpp"

#include <cstddef>
#include <string>

namespace dovrel {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// What a label can draw in reasonable time: its text is laid out and rasterised in one go, at a
// cost that grows with the square of its length (about 13 ms for 1024 bytes under the
// sanitizers, 8 s for 64 KB). The longest packaged text is under 200 bytes.
struct LabelBounds {
    static constexpr std::size_t maxTextBytes = 1024; // UTF-8
    static constexpr int maxFontSize = 300;           // reference pixels
};

// A text label drawn in its object's rectangle. The display opacity multiplies the colour's
// alpha and can cross-fade over time.
class Label : public Component {
public:
    std::string text;
    Color color = Color::black();
    float fontSize = 36.0f; // reference pixels
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    bool bold = false;

    // Fades the display opacity to alpha over duration seconds of frame time.
    void crossFadeAlpha(float alpha, float duration) {
        fade_.start(alpha, duration);
        resumeEveryFrame();
    }
    float displayAlpha() const { return fade_.value(); }

    // Advances the fade; without one, rests until the next.
    void everyFrame() override;

private:
    CrossFade fade_;
};

// A text placed in the 3D view, drawn through the perspective camera, centred on its object's
// position; a shadow colour with some alpha draws a copy offset down and right beneath it.
// With a plate colour, the text is drawn on a plate of that colour kept inside the area
// object's rectangle (the whole screen without one), and of two plates that would overlap only
// the one of higher priority shows, nearer the area's centre on a tie (LabelPlates).
class Label3D : public Component {
public:
    std::string text;
    Color color = Color::white();
    Color shadow = Color::clear();
    float fontSize = 28.0f; // reference pixels at distance 100
    Color plate = Color::clear();
    float priority = 0.0f;
    const SceneObject* area = nullptr;
};

} // namespace dovrel
