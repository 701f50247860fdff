/*
 * Checks how label plates that compete for the same space are chosen and placed. Candidates built
 * around anchor points go through LabelPlates::place, which answers with one rectangle per
 * candidate in the same order, a hidden one having no width. The first test looks at which plates
 * show and that those shown keep their gap, the second at a plate that has to be shifted to fit.
 */
#include "runtime/LabelPlates.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

using Candidate = LabelPlates::Candidate;

constexpr CanvasRect area{0.0f, 100.0f, 1000.0f, 800.0f}; // centre (500, 500)

// The defaults give equal priority and ten characters at size 30, so rows that pass only a
// position differ by their anchors alone.
Candidate at(float x, float y, float priority = 0.0f, std::size_t characters = 10) {
    return {{x, y}, 30.0f, characters, priority, area};
}

// Which candidates show, by index, for each arrangement.
TEST(LabelPlatesTest, TheHigherRankShowsOfTwoThatWouldOverlap) {
    const struct {
        const char* name;
        std::vector<Candidate> candidates;
        std::vector<bool> shown;
    } cases[] = {
        {"apart: both", {at(200, 300), at(700, 600)}, {true, true}},
        {"overlapping, the higher priority wins though farther",
         {at(300, 500), at(520, 505, 1)},
         {false, true}},
        {"overlapping, equal priority: the one nearer the centre",
         {at(420, 500), at(510, 510)},
         {false, true}},
        {"three in a row: the middle one hides both neighbours",
         {at(300, 500), at(500, 500), at(700, 500)},
         {false, true, false}},
        {"stacked at one point: only the first ranked",
         {at(500, 500), at(500, 500, 1), at(500, 500)},
         {false, true, false}},
        {"anchor outside the area: hidden", {at(500, 50), at(-5, 500)}, {false, false}},
        {"wider than the area: hidden", {at(500, 500, 0, 100)}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CanvasRect> placed = LabelPlates::place(c.candidates);
        // Stops the row here on a mismatch, since the loop indexes both vectors with the same i.
        ASSERT_EQ(placed.size(), c.shown.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].width > 0.0f, c.shown[i]) << i;
            // Starting at i + 1 takes each pair once and never sets a plate against itself; hidden
            // ones are skipped because they take up no room.
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                if (placed[i].width > 0.0f && placed[j].width > 0.0f) {
                    EXPECT_FALSE(LabelPlates::overlap(placed[i], placed[j], LabelPlates::gap));
                }
            }
        }
    }
}

// A plate near the area's edge is moved in whole; its size holds its text.
TEST(LabelPlatesTest, APlateNearTheEdgeIsMovedInsideTheArea) {
    // The anchor is inside the area, so the plate is not hidden, but it lies only 10 pixels from
    // the left and top edges.
    const Candidate edge = at(10, 110);
    const CanvasRect own = LabelPlates::plate(edge);
    // Padding counts twice, once for each side, and the sum in ems is scaled by the text size of
    // 30.
    EXPECT_FLOAT_EQ(own.width,
                    30.0f * (LabelPlates::emPerCharacter * 10 + 2 * LabelPlates::padding));
    EXPECT_FLOAT_EQ(own.height, 30.0f * LabelPlates::heightEms);
    const CanvasRect placed = LabelPlates::place({edge}).front();
    // Pushed in from both edges, the plate ends exactly in the area's corner, (0, 100), with its
    // width uncut.
    EXPECT_FLOAT_EQ(placed.x, area.x);
    EXPECT_FLOAT_EQ(placed.y, area.y);
    EXPECT_FLOAT_EQ(placed.width, own.width);
}

} // namespace
} // namespace dovrel
