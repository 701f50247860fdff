#pragma once

#include "platform/Canvas.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace dovrel::test {

// A canvas that keeps what was drawn on it since the frame began: the filled rectangles (the
// colour the frame began with first, over the whole canvas), the texts with their boxes, the lines
// and the discs, with their colours. Pictures and clipping are not kept. frames counts the frames
// begun.
class RecordingCanvas final : public Canvas {
public:
    struct Fill {
        CanvasRect rect;
        CanvasColor color;
    };
    struct Text {
        std::string text;
        CanvasColor color;
        CanvasRect rect;
    };
    struct Path {
        std::vector<CanvasPoint> points;
        bool closed = false;
        float width = 0.0f;
        CanvasColor color;
    };
    struct Circle {
        CanvasPoint centre;
        float radius = 0.0f;
        CanvasColor color;
    };

    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    void begin(CanvasColor clear) override {
        fills.clear();
        texts.clear();
        paths.clear();
        circles.clear();
        fills.push_back(
            {{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)}, clear});
        ++frames;
    }
    void finish() override {}
    void clip(std::optional<CanvasRect>) override {}
    void fillRect(const CanvasRect& rect, CanvasColor color, float) override {
        fills.push_back({rect, color});
    }
    void drawPicture(const PicturePtr&, const CanvasRect&, CanvasColor, float, bool) override {}
    void drawText(std::string_view text, const TextStyle&, const CanvasRect& rect,
                  CanvasColor color, float) override {
        texts.push_back({std::string(text), color, rect});
    }
    void strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                    CanvasColor color) override {
        paths.push_back({{points.begin(), points.end()}, closed, width, color});
    }
    void fillCircle(CanvasPoint centre, float radius, CanvasColor color) override {
        circles.push_back({centre, radius, color});
    }

    // How opaque the first text drawn with these words, or the first rectangle filled with this
    // colour (alpha aside), was drawn: 0 when none was.
    int textAlpha(std::string_view text) const {
        for (const Text& t : texts) {
            if (t.text == text) {
                return t.color.a;
            }
        }
        return 0;
    }
    int fillAlpha(CanvasColor rgb) const {
        for (const Fill& f : fills) {
            if (f.color.r == rgb.r && f.color.g == rgb.g && f.color.b == rgb.b) {
                return f.color.a;
            }
        }
        return 0;
    }
    bool drew(std::string_view text) const { return textAlpha(text) > 0; }

    std::vector<Fill> fills;
    std::vector<Text> texts;
    std::vector<Path> paths;
    std::vector<Circle> circles;
    int frames = 0;

private:
    int width_;
    int height_;
};

} // namespace dovrel::test
