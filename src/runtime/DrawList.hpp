#pragma once

#include "platform/Canvas.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dovrel {

// A canvas that keeps the calls of one frame instead of drawing them, so that two frames can be
// compared and a frame drawn later on a real canvas. A picture is kept with its revision: the
// same picture with new pixels is another call. The list does not keep its pictures alive (a
// replaced map image is freed while the frame that drew it is still the one shown); a picture
// gone since is another call than any picture there is.
class DrawList final : public Canvas {
public:
    // Empties the list for a frame on a canvas of this size.
    void reset(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void begin(CanvasColor clear) override { clear_ = clear; }
    void finish() override {}
    void clip(std::optional<CanvasRect> rect) override;
    void fillRect(const CanvasRect& rect, CanvasColor color, float angle) override;
    void drawPicture(const PicturePtr& picture, const CanvasRect& rect, CanvasColor tint,
                     float angle, bool flipped) override;
    void drawText(std::string_view text, const TextStyle& style, const CanvasRect& box,
                  CanvasColor color, float angle) override;
    void strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                    CanvasColor color) override;
    void fillCircle(CanvasPoint centre, float radius, CanvasColor color) override;

    // Draws the frame on the canvas: begin, the calls, finish. A fill that covers the whole
    // canvas opaquely becomes the colour begin clears to, and what lay under it is dropped. With
    // an area, only there (beginArea): the canvas keeps the rest.
    void replay(Canvas& canvas, const std::optional<CanvasRect>& area = std::nullopt) const;
    // The rectangle outside which this frame draws the same pixels as the one before (pictures,
    // fills and shapes that moved or changed, where they were and where they are); nothing when
    // the whole canvas is to be drawn: another size, clear colour or number of calls, a text or
    // a clip changed, or the changes spread over half the canvas or more.
    std::optional<CanvasRect> changedArea(const DrawList& before) const;
    // Whether both frames would draw the same pixels: same size, clear colour and calls.
    bool sameAs(const DrawList& other) const;
    std::size_t size() const { return calls_.size(); }

private:
    struct Call {
        enum class Kind : std::uint8_t { Clip, Unclip, Fill, Picture, Text, Path, Circle };
        Kind kind = Kind::Fill;
        CanvasRect rect;
        CanvasColor color;
        float angle = 0.0f;
        bool flipped = false;
        std::weak_ptr<Picture> picture;
        std::uint64_t revision = 0;
        std::string text;
        TextStyle style;
        std::vector<CanvasPoint> points; // a path's points, a circle's centre
        bool closed = false;
        float size = 0.0f; // a path's width, a circle's radius
    };
    static bool same(const Call& a, const Call& b);
    // The pixels a fill, picture or shape may touch; nothing for a text or a clip.
    static std::optional<CanvasRect> reach(const Call& call);

    int width_ = 0;
    int height_ = 0;
    CanvasColor clear_;
    std::vector<Call> calls_;
    bool clipped_ = false; // a clip holds at the end of the calls so far
};

} // namespace dovrel
