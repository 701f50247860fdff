#pragma once

#include "platform/Canvas.hpp"

#include <string_view>
#include <vector>

namespace dovrel {

// Where the plated 3D labels of a frame go: each plate is sized to hold its text, moved inside
// its area, and shown unless it would overlap a plate of higher rank already placed. Ranks: the
// higher priority first, then the plate whose text anchor lies nearer its area's centre.
class LabelPlates {
public:
    LabelPlates() = delete;

    struct Candidate {
        CanvasPoint anchor; // the text's centre as projected, canvas pixels
        float textSize = 0.0f;
        std::size_t characters = 0;
        float priority = 0.0f;
        CanvasRect area;
    };

    // An em a character is wider than any DejaVu Sans glyph but the widest few; a plate holds its
    // text with this share of an em on each side.
    static constexpr float emPerCharacter = 0.68f;
    static constexpr float padding = 0.4f;
    static constexpr float heightEms = 1.45f;
    static constexpr float gap = 2.0f; // canvas pixels kept between two plates

    // The plate of a candidate before it is moved into its area.
    static CanvasRect plate(const Candidate& candidate);
    // The plate of each candidate, in the candidates' order; a hidden one has zero width.
    static std::vector<CanvasRect> place(const std::vector<Candidate>& candidates);
    static bool overlap(const CanvasRect& a, const CanvasRect& b, float gap);
};

} // namespace dovrel
