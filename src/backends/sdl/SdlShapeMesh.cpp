/*
 * Builds triangle lists for lines and discs that stay solid in a core and fade to alpha 0 across a
 * band up to a pixel wide. stroke cleans the point list, places a row of four vertices across the
 * line at each point, then joins neighbouring rows with three quads. disc joins a centre and two
 * rings in the same way. The index arithmetic of both relies on the order in which the vertices
 * were pushed.
 */
#include "backends/sdl/SdlShapeMesh.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dovrel {
namespace {

// Width of the smoothed edge, pixels.
constexpr float feather = 1.0f;
// A mitre is at most this many half widths long; a sharper corner is cut short.
constexpr float mitreLimit = 4.0f;

struct P {
    float x;
    float y;
};

P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator*(P a, float k) {
    return {a.x * k, a.y * k};
}
float dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float norm(P a) {
    return std::hypot(a.x, a.y);
}

// The unit normal of the segment from a to b, to its left in canvas pixels.
P normal(P a, P b) {
    const P d = b - a;
    const float l = norm(d);
    // a and b must differ, since l divides; stroke drops repeated points before it asks for a
    // normal.
    return {-d.y / l, d.x / l};
}

bool finite(CanvasPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

SDL_Vertex vertex(P p, CanvasColor c, std::uint8_t alpha) {
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{c.r, c.g, c.b, alpha}, SDL_FPoint{}};
}

// Two triangles over the quad a b c d, corners in order around it.
void quad(std::vector<int>& indices, int a, int b, int c, int d) {
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

// A line thinner than a pixel covers its pixels in part: it is drawn a pixel wide, fainter.
std::uint8_t coreAlpha(CanvasColor color, float width) {
    const float cover = std::clamp(width, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(color.a) * cover));
}

} // namespace

SdlShapeMesh SdlShapeMesh::stroke(std::span<const CanvasPoint> points, bool closed, float width,
                                  CanvasColor color) {
    SdlShapeMesh mesh;
    if (!(std::isfinite(width) && width > 0.0f) || color.a == 0) {
        return mesh;
    }
    std::vector<P> p;
    for (const CanvasPoint& q : points) {
        if (!finite(q)) {
            return mesh;
        }
        if (p.empty() || q.x != p.back().x || q.y != p.back().y) {
            p.push_back({q.x, q.y});
        }
    }
    // A closed line that repeats its first point at the end would get a closing segment of no
    // length, whose normal divides by zero.
    if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) {
        p.pop_back();
    }
    const std::size_t n = p.size();
    if (n < 2) {
        return mesh;
    }
    // Width 4 gives core 1.5 and outer 2.5, so the fade is centred on the true edge at 2. Width
    // 0.5 gives core 0 and outer 1, and the alpha is halved instead.
    const float core = std::max(width * 0.5f - feather * 0.5f, 0.0f);
    const float outer = std::max(width, 1.0f) * 0.5f + feather * 0.5f;
    const std::uint8_t alpha = coreAlpha(color, width);
    for (std::size_t i = 0; i < n; ++i) {
        const bool first = i == 0 && !closed;
        const bool last = i == n - 1 && !closed;
        const P prev = p[(i + n - 1) % n];
        const P next = p[(i + 1) % n];
        const P in = first ? normal(p[i], next) : normal(prev, p[i]);
        const P out = last ? in : normal(p[i], next);
        P mitre = in + out;
        const float l = norm(mitre);
        mitre = l < 1e-6f ? in : mitre * (1.0f / l);
        // along is the cosine of half the turn, and dividing by it keeps both edges at their full
        // distance from the two segments. A right angle gives 0.707 and a side 1.414 long; the
        // floor of 0.25 caps the length at 4.
        const float along = std::max(dot(mitre, out), 1.0f / mitreLimit);
        const P side = mitre * (1.0f / along);
        mesh.vertices.push_back(vertex(p[i] + side * outer, color, 0));
        mesh.vertices.push_back(vertex(p[i] + side * core, color, alpha));
        mesh.vertices.push_back(vertex(p[i] - side * core, color, alpha));
        mesh.vertices.push_back(vertex(p[i] - side * outer, color, 0));
    }
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const int a = static_cast<int>(s * 4);
        // The modulus joins the last row to the first on a closed line: with three points, segment
        // 2 runs from vertex 8 to vertex 0.
        const int b = static_cast<int>(((s + 1) % n) * 4);
        for (int k = 0; k < 3; ++k) {
            quad(mesh.indices, a + k, b + k, b + k + 1, a + k + 1);
        }
    }
    return mesh;
}

SdlShapeMesh SdlShapeMesh::disc(CanvasPoint centre, float radius, CanvasColor color) {
    SdlShapeMesh mesh;
    if (!finite(centre) || !(std::isfinite(radius) && radius > 0.0f) || color.a == 0) {
        return mesh;
    }
    // About three pixels of rim a side, so the edge stays round at any size.
    const float rim = 2.0f * std::numbers::pi_v<float> * radius / 3.0f;
    // Radius 12 gives 25.1, so 26 sides; the clamp holds tiny discs at 12 and large ones at 256.
    const int sides = std::clamp(static_cast<int>(std::ceil(rim)), 12, 256);
    const float inner = std::max(radius - feather * 0.5f, 0.0f);
    const float outer = radius + feather * 0.5f;
    const std::uint8_t alpha = coreAlpha(color, 2.0f * radius);
    const P c{centre.x, centre.y};
    mesh.vertices.push_back(vertex(c, color, alpha));
    for (int i = 0; i < sides; ++i) {
        const float t =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        const P u{std::cos(t), std::sin(t)};
        mesh.vertices.push_back(vertex(c + u * inner, color, alpha));
        mesh.vertices.push_back(vertex(c + u * outer, color, 0));
    }
    for (int i = 0; i < sides; ++i) {
        // Vertex 0 is the centre; side i owns 1 + 2i on the inner ring and 2 + 2i on the outer,
        // and the last side wraps round to vertex 1.
        const int a = 1 + 2 * i;
        const int b = 1 + 2 * ((i + 1) % sides);
        mesh.indices.insert(mesh.indices.end(), {0, a, b});
        quad(mesh.indices, a, a + 1, b + 1, b);
    }
    return mesh;
}

} // namespace dovrel
