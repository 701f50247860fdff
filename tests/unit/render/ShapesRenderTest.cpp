// Lines, discs and rings on the headless screen: where they stand, their smoothed edges, and
// translucent ones blended once over every pixel.
#include "RenderFixture.hpp"
#include "SdlLogLines.hpp"
#include "runtime/Shapes.hpp"

#include <limits>
#include <string>

namespace dovrel::test {
namespace {

constexpr Color redColour{1.0f, 0.0f, 0.0f, 1.0f};

// A face of 400 x 400 reference pixels at the screen's centre: canvas point (270, 480), half a
// canvas pixel for each reference pixel.
class ShapesTest : public RenderFixture {
protected:
    Shapes& face() {
        if (shapes_ == nullptr) {
            show(R"(<object name="Face" anchor="0.5 0.5" size="400 400"><shapes/></object>)");
            shapes_ = object("Face").get<Shapes>();
        }
        return *shapes_;
    }
    void draw() { step(); }

    struct Probe {
        int x, y;
        Rgba expected;
        const char* what;
    };
    void expectPixels(const std::vector<Probe>& probes) {
        const Picture frame = screen_.capture();
        for (const Probe& p : probes) {
            EXPECT_TRUE(near(pixel(frame, p.x, p.y), p.expected))
                << p.what << " at " << p.x << ", " << p.y << ": " << pixel(frame, p.x, p.y);
        }
    }
    // Whether one of the pixels from (x, y) on, count of them a step (dx, dy) apart, lies
    // strictly between the two colours on every channel where they differ: an edge smoothed
    // over about a pixel there, wherever the renderer samples inside its pixels.
    bool smoothedEdge(int x, int y, int dx, int dy, int count, Rgba a, Rgba b) const {
        const auto inside = [](int v, int lo, int hi) {
            return lo == hi ? v == lo : v > std::min(lo, hi) && v < std::max(lo, hi);
        };
        for (int i = 0; i < count; ++i) {
            const Rgba p = pixel(x + i * dx, y + i * dy);
            if (inside(p.r, a.r, b.r) && inside(p.g, a.g, b.g) && inside(p.b, a.b, b.b)) {
                return true;
            }
        }
        return false;
    }

    Shapes* shapes_ = nullptr;
};

TEST_F(ShapesTest, DiscStandsAtItsCentreWithASmoothedEdge) {
    face().disc({100.0f, -40.0f}, 40.0f, redColour); // canvas (320, 500), radius 20
    draw();
    expectPixels({{320, 500, {255, 0, 0}, "centre"},
                  {320 + 17, 500, {255, 0, 0}, "inside"},
                  {320, 500 - 17, {255, 0, 0}, "inside, above"},
                  {320 + 23, 500, background, "outside"},
                  {320 + 15, 500 + 15, background, "outside, on the diagonal"},
                  {270, 480, background, "the face's centre"}});
    EXPECT_TRUE(smoothedEdge(338, 500, 1, 0, 4, background, {255, 0, 0}));
    EXPECT_TRUE(smoothedEdge(298, 500, 1, 0, 4, background, {255, 0, 0}));
}

TEST_F(ShapesTest, LineIsAsWideAsAskedBetweenItsEnds) {
    // From (220, 455) to (320, 455) in canvas pixels, 10 wide.
    face().line({{-100.0f, 50.0f}, {100.0f, 50.0f}}, 20.0f, {0.0f, 1.0f, 0.0f, 1.0f});
    draw();
    expectPixels({{270, 455, {0, 255, 0}, "middle"},
                  {230, 451, {0, 255, 0}, "upper half"},
                  {310, 458, {0, 255, 0}, "lower half"},
                  {270, 462, background, "below"},
                  {270, 447, background, "above"},
                  {214, 455, background, "before its start"},
                  {326, 455, background, "past its end"}});
    EXPECT_TRUE(smoothedEdge(270, 458, 0, 1, 4, background, {0, 255, 0}));
    EXPECT_TRUE(smoothedEdge(270, 448, 0, 1, 4, background, {0, 255, 0}));
}

TEST_F(ShapesTest, ClosedLineMeetsItselfWithMitredCorners) {
    // A square 100 canvas pixels a side about the centre, 8 wide.
    face().line({{-100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, -100.0f}, {-100.0f, -100.0f}}, 16.0f,
                {0.0f, 0.0f, 1.0f, 1.0f}, true);
    draw();
    const Rgba blueish{0, 0, 255};
    expectPixels({{270, 430, blueish, "top side"},
                  {220, 480, blueish, "left side, closing the square"},
                  {217, 427, blueish, "the top left corner's mitre"},
                  {322, 532, blueish, "the bottom right corner's mitre"},
                  {270, 480, background, "inside"},
                  {210, 420, background, "outside the corner"}});
}

TEST_F(ShapesTest, RingIsACircleOfItsWidth) {
    face().ring({0.0f, 0.0f}, 100.0f, 8.0f, {1.0f, 1.0f, 1.0f, 1.0f}); // radius 50, 4 wide
    draw();
    expectPixels({{320, 480, {255, 255, 255}, "right"},
                  {270, 430, {255, 255, 255}, "top"},
                  {235, 515, {255, 255, 255}, "lower left, 45 degrees"},
                  {270, 480, background, "centre"},
                  {310, 480, background, "inside"},
                  {330, 480, background, "outside"}});
}

TEST_F(ShapesTest, TranslucentShapesBlendOnceEverywhere) {
    // Half-opaque red over the background: every inner pixel the same, seams between the
    // triangles included (a pixel blended twice would be redder).
    face().disc({0.0f, 0.0f}, 80.0f, {1.0f, 0.0f, 0.0f, 0.5f});
    face().line({{-300.0f, -200.0f}, {-100.0f, -200.0f}, {-100.0f, -300.0f}}, 24.0f,
                {1.0f, 0.0f, 0.0f, 0.5f});
    draw();
    const Rgba blended{(255 + background.r) / 2, background.g / 2, background.b / 2};
    std::vector<Probe> probes;
    for (int x = 232; x <= 308; x += 4) {
        probes.push_back({x, 480, blended, "across the disc"});
    }
    for (int y = 442; y <= 518; y += 4) {
        probes.push_back({270, y, blended, "down the disc"});
    }
    for (int x = 125; x <= 215; x += 5) {
        probes.push_back({x, 580, blended, "along the line"});
    }
    probes.push_back({220, 580, blended, "the line's corner"});
    expectPixels(probes);
}

TEST_F(ShapesTest, ShapesAtPointsThatAreNotNumbersAreNotDrawnAndSaidOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    face().disc({nan, 0.0f}, 40.0f, redColour);
    face().line({{0.0f, 0.0f}, {nan, 10.0f}}, 4.0f, redColour);
    face().ring({0.0f, 0.0f}, std::numeric_limits<float>::infinity(), 4.0f, redColour);
    face().line({{10.0f, 10.0f}, {10.0f, 10.0f}}, 4.0f, redColour); // no length: nothing
    SdlLogLines log;
    draw();
    const Box box = inked();
    EXPECT_GE(box.x0, box.x1) << "drawn: " << box;
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not a finite number"), std::string::npos) << log.lines[0];
}

} // namespace
} // namespace dovrel::test
