#pragma once

#include "platform/Canvas.hpp"

#include <SDL.h>
#include <span>
#include <vector>

namespace dovrel {

// Triangles for SDL_RenderGeometry that draw a line or a disc with smoothed edges: the colour
// fades to transparent over the outer pixel, so the software renderer blends an edge as a
// coverage would. Geometry that is not finite gives no triangles.
struct SdlShapeMesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    // A line width pixels across through the points, mitred at its corners (a mitre at most
    // four half widths long); closed: back to the first point. Repeated points count once.
    static SdlShapeMesh stroke(std::span<const CanvasPoint> points, bool closed, float width,
                               CanvasColor color);
    // A disc of radius pixels about centre.
    static SdlShapeMesh disc(CanvasPoint centre, float radius, CanvasColor color);
};

} // namespace dovrel
