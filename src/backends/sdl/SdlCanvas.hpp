#pragma once

#include "backends/sdl/SdlPictureCache.hpp"
#include "backends/sdl/SdlTextCache.hpp"
#include "platform/Canvas.hpp"

namespace dovrel {

// A canvas on an SDL renderer: a window's, or a software renderer on a surface. The renderer
// outlives the canvas.
class SdlCanvas final : public Canvas {
public:
    // Throws std::runtime_error when a font cannot be opened.
    explicit SdlCanvas(SDL_Renderer* renderer, FontFiles fonts = {});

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

    const SdlTextCache& texts() const { return texts_; }
    const SdlPictureCache& pictures() const { return pictures_; }

private:
    SDL_Renderer* renderer_;
    SdlPictureCache pictures_;
    SdlTextCache texts_;
};

} // namespace dovrel
