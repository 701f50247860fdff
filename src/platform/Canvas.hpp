#pragma once

#include "platform/Picture.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dovrel {

// A rectangle in canvas pixels, origin at the top left, y downwards.
struct CanvasRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A point in canvas pixels.
struct CanvasPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Straight RGBA, 8 bits a channel.
struct CanvasColor {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

// How a text is laid out in its box.
struct TextStyle {
    float size = 36.0f; // pixels
    bool bold = false;
    bool wrap = true;    // break lines at the box width (line breaks in the text always count)
    float alignX = 0.0f; // 0 left, 0.5 centred, 1 right
    float alignY = 0.0f; // 0 top, 0.5 middle, 1 bottom
};

// A drawing surface: the window or an off-screen picture. Angles are degrees clockwise about
// the centre of the rectangle or box.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Starts a frame filled with colour.
    virtual void begin(CanvasColor clear) = 0;
    // Whether the canvas shows the last frame's pixels until they are drawn over, so that a frame
    // may be drawn only where it changed (beginArea).
    virtual bool keepsPixels() const { return false; }
    // On a canvas that keeps its pixels: starts a frame drawn only inside area, filled there with
    // colour; the rest shows the last frame. Elsewhere the same as begin.
    virtual void beginArea(CanvasColor clear, const CanvasRect& area) {
        static_cast<void>(area);
        begin(clear);
    }
    // Ends the frame: shows it and lets go of cached work this frame did not use lately.
    virtual void finish() = 0;
    // Restricts drawing to the rectangle; nothing: the whole canvas.
    virtual void clip(std::optional<CanvasRect> rect) = 0;

    virtual void fillRect(const CanvasRect& rect, CanvasColor color, float angle) = 0;
    // The picture stretched over the rectangle, its colours multiplied by tint;
    // flipped: upside down.
    virtual void drawPicture(const PicturePtr& picture, const CanvasRect& rect, CanvasColor tint,
                             float angle, bool flipped) = 0;
    // UTF-8 text laid out in the box; it may overflow the box.
    virtual void drawText(std::string_view text, const TextStyle& style, const CanvasRect& box,
                          CanvasColor color, float angle) = 0;
    // A line width pixels across through the points, mitred at its corners; closed: back to
    // the first point as well. Its edges are smoothed over about a pixel; fewer than two points
    // draw nothing.
    virtual void strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                            CanvasColor color) = 0;
    // A disc of radius pixels about centre, its edge smoothed over about a pixel.
    virtual void fillCircle(CanvasPoint centre, float radius, CanvasColor color) = 0;
};

} // namespace dovrel
