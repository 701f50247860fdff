/*
 * Turns each drawing request into one Shape record appended in call order. Fields a kind has no
 * use for get a zero or a fixed flag.
 */
#include "runtime/Shapes.hpp"

#include <utility>

namespace dovrel {

void Shapes::line(std::vector<Vec2> points, float width, Color color, bool closed) {
    shapes_.push_back(Shape{Shape::Kind::Line, std::move(points), closed, 0.0f, width, color});
}

void Shapes::disc(Vec2 centre, float radius, Color color) {
    shapes_.push_back(Shape{Shape::Kind::Disc, {centre}, false, radius, 0.0f, color});
}

void Shapes::ring(Vec2 centre, float radius, float width, Color color) {
    shapes_.push_back(Shape{Shape::Kind::Ring, {centre}, true, radius, width, color});
}

} // namespace dovrel
