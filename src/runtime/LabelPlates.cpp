/*
 * Estimates a plate's size from its character count, then places the plates greedily in rank
 * order, each one tested against those already shown. The results go back under the candidates'
 * own indices, so the caller can match them up.
 */
#include "runtime/LabelPlates.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dovrel {

CanvasRect LabelPlates::plate(const Candidate& c) {
    // Text size 20 with 10 characters gives 20 * (6.8 + 0.8) = 152 wide and 29 high.
    const float width =
        c.textSize * (emPerCharacter * static_cast<float>(c.characters) + 2.0f * padding);
    const float height = c.textSize * heightEms;
    return {c.anchor.x - width * 0.5f, c.anchor.y - height * 0.5f, width, height};
}

bool LabelPlates::overlap(const CanvasRect& a, const CanvasRect& b, float gap) {
    // The comparisons are strict, so plates exactly gap apart do not overlap.
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

std::vector<CanvasRect> LabelPlates::place(const std::vector<Candidate>& candidates) {
    const auto distance = [](const Candidate& c) {
        return std::hypot(c.anchor.x - (c.area.x + c.area.width * 0.5f),
                          c.anchor.y - (c.area.y + c.area.height * 0.5f));
    };
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The stable sort keeps the candidates' order on a full tie.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Candidate& ca = candidates[a];
        const Candidate& cb = candidates[b];
        if (ca.priority != cb.priority) {
            return ca.priority > cb.priority;
        }
        return distance(ca) < distance(cb);
    });

    std::vector<CanvasRect> placed(candidates.size(), CanvasRect{});
    std::vector<CanvasRect> shown;
    for (const std::size_t i : order) {
        const Candidate& c = candidates[i];
        CanvasRect r = plate(c);
        // A label whose anchor lies outside the area stays hidden; one near its edge is moved in.
        const bool anchorInside = c.anchor.x >= c.area.x && c.anchor.x <= c.area.x + c.area.width &&
                                  c.anchor.y >= c.area.y && c.anchor.y <= c.area.y + c.area.height;
        // The size test must come before the clamps, whose upper bound would otherwise fall below
        // the lower.
        if (!anchorInside || r.width > c.area.width || r.height > c.area.height) {
            continue;
        }
        // In an area from 0 to 800, a plate 152 wide at 714 moves to 648.
        r.x = std::clamp(r.x, c.area.x, c.area.x + c.area.width - r.width);
        r.y = std::clamp(r.y, c.area.y, c.area.y + c.area.height - r.height);
        if (std::any_of(shown.begin(), shown.end(),
                        [&](const CanvasRect& s) { return overlap(r, s, gap); })) {
            continue;
        }
        // Only shown plates are kept for the test, so a hidden one blocks nothing ranked below it.
        shown.push_back(r);
        placed[i] = r;
    }
    return placed;
}

} // namespace dovrel
