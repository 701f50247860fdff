#pragma once

#include "runtime/Color.hpp"
#include "runtime/Component.hpp"

#include <string>

namespace dovrel {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A text label drawn in its object's rectangle.
class Label : public Component {
public:
    std::string text;
    Color color = Color::black();
    float fontSize = 36.0f; // reference pixels
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    bool bold = false;
};

// A text placed in the 3D view, drawn through the perspective camera.
class Label3D : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 28.0f; // reference pixels at distance 100
};

} // namespace dovrel
