#pragma once

#include "platform/Canvas.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace dovrel {

// The Canvas on the page's 2D canvas (Module.canvas), drawn through EM_JS calls. Pictures are
// copied into the browser once per revision and kept there while drawn, with a tinted copy per
// tint colour; entries not drawn for 60 frames are dropped. The camera's pictures are drawn
// straight from their video element (WebVideoPictures). Texts are laid out as the desktop lays
// them out (DejaVu Sans, the same line height, lines broken at spaces to the box width, each
// line aligned in the box), in the page's subset of the same font. A shape whose rectangle or
// angle is not finite, or a text above 1024 pixels, is not drawn; the first of each is logged
// to the console.
class WebCanvas final : public Canvas {
public:
    WebCanvas();
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    int width() const override;
    int height() const override;
    void begin(CanvasColor clear) override;
    void finish() override;
    void clip(std::optional<CanvasRect> rect) override;
    void fillRect(const CanvasRect& rect, CanvasColor color, float angle) override;
    void drawPicture(const PicturePtr& picture, const CanvasRect& rect, CanvasColor tint,
                     float angle, bool flipped) override;
    void drawText(std::string_view text, const TextStyle& style, const CanvasRect& box,
                  CanvasColor color, float angle) override;
    void strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                    CanvasColor color) override;
    void fillCircle(CanvasPoint centre, float radius, CanvasColor color) override;

    // Pictures copied into the browser so far.
    std::size_t pictureUploads() const { return uploads_; }
    // Frames finished so far.
    std::uint64_t framesDrawn() const { return frame_; }

private:
    struct Entry {
        std::weak_ptr<Picture> picture;
        int id = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
    };
    // The browser's copy of the picture, made or refreshed as needed; 0 when it has no pixels.
    int uploaded(const PicturePtr& picture);
    bool drawable(const CanvasRect& rect, float angle);

    std::map<const Picture*, Entry> entries_;
    int nextId_ = 1;
    std::uint64_t frame_ = 0;
    std::size_t uploads_ = 0;
    bool refusedShape_ = false;
    bool refusedText_ = false;
};

} // namespace dovrel
