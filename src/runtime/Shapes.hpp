#pragma once

#include "math/Vector.hpp"
#include "runtime/Color.hpp"
#include "runtime/Component.hpp"

#include <vector>

namespace dovrel {

// Lines, discs and rings drawn over the object's rectangle, in the order given. Coordinates are
// reference pixels from the rectangle's centre, x right and y up, scaled with the screen as every
// size of a layout is; widths and radii are reference pixels too. A controller sets them; the
// layout declares the widget with <shapes/>.
class Shapes : public Component {
public:
    struct Shape {
        enum class Kind { Line, Disc, Ring };
        Kind kind = Kind::Line;
        std::vector<Vec2> points; // a line's points; a disc's or a ring's centre
        bool closed = false;      // a line back to its first point
        float radius = 0.0f;      // a disc's or a ring's
        float width = 0.0f;       // a line's or a ring's stroke
        Color color;
    };

    void clear() { shapes_.clear(); }
    void line(std::vector<Vec2> points, float width, Color color, bool closed = false);
    void disc(Vec2 centre, float radius, Color color);
    void ring(Vec2 centre, float radius, float width, Color color);

    const std::vector<Shape>& shapes() const { return shapes_; }

private:
    std::vector<Shape> shapes_;
};

} // namespace dovrel
