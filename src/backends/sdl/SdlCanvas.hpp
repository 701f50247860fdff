#pragma once

#include "backends/sdl/SdlFillStrips.hpp"
#include "backends/sdl/SdlLivePictures.hpp"
#include "backends/sdl/SdlPictureCache.hpp"
#include "backends/sdl/SdlShapeMesh.hpp"
#include "backends/sdl/SdlSurfaceFills.hpp"
#include "backends/sdl/SdlTextCache.hpp"
#include "platform/Canvas.hpp"

#include <optional>

namespace dovrel {

// A canvas on an SDL renderer: a window's, or a software renderer on a surface. The renderer
// outlives the canvas.
//
// A shape whose rectangle, points or angle are not finite (the skew, hence a needle's angle, is NaN
// for a site right under the satellite), or a text too large to rasterise, is not drawn; the first
// such shape and the first such text of the canvas are reported through SDL's log.
class SdlCanvas final : public Canvas {
public:
    // Throws std::runtime_error when a font cannot be opened. surface: the one a software
    // renderer draws on, when known, which translucent fills are blended into directly.
    explicit SdlCanvas(SDL_Renderer* renderer, FontFiles fonts = {},
                       SDL_Surface* surface = nullptr);
    // A software renderer on a window's own surface, which keeps its pixels: a frame may be
    // drawn only where it changed, and only that part is shown.
    struct Kept {};
    SdlCanvas(SDL_Renderer* renderer, Kept kept);

    int width() const override;
    int height() const override;
    void begin(CanvasColor clear) override;
    bool keepsPixels() const override { return kept_; }
    void beginArea(CanvasColor clear, const CanvasRect& area) override;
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

    const SdlTextCache& texts() const { return texts_; }
    const SdlPictureCache& pictures() const { return pictures_; }
    const SdlLivePictures& livePictures() const { return live_; }

private:
    // Clears the frame begun, unless what is drawn first covers every pixel opaquely.
    void clearUnless(bool covered);
    // Whether the rectangle covers the canvas, and the clip does.
    bool coversCanvas(const SDL_Rect& rect) const;
    // Whether the geometry can be drawn; reports it when not.
    bool drawable(const CanvasRect& rect, float angle);
    // Draws the triangles blended.
    void drawMesh(const SdlShapeMesh& mesh);
    // Logs what is not drawn, the first time for each kind (said).
    void refuse(bool& said, const char* what);
    // The texture of a picture and the rectangle it is copied to, unturned and unflipped.
    struct Placed {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        SDL_Rect rect{};
    };
    // The part of the rectangle inside the canvas and the clip; nothing when none is.
    std::optional<SDL_Rect> seen(const SDL_Rect& drawn) const;
    // An opaque, untinted live picture on the surface known: its part seen stretched straight
    // into it; false when it must go through a texture (placeLive).
    bool drawLiveInto(const PicturePtr& picture, const SDL_Rect& drawn, CanvasColor tint);
    // A live picture on a software renderer: the part that can be seen, stretched once per
    // frame of the picture; nothing when none can be seen.
    Placed placeLive(const PicturePtr& picture, const SDL_Rect& drawn);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;             // the software renderer's, when known
    std::optional<CanvasColor> clear_; // the colour of the frame begun, until drawn
    bool kept_ = false;                // the output keeps its pixels
    std::optional<SDL_Rect> area_;     // the frame begun is drawn only there
    bool software_;                    // scales pictures on the processor as it draws them
    bool refusedShape_ = false;
    bool refusedText_ = false;
    SdlPictureCache pictures_;
    SdlLivePictures live_;
    SdlTextCache texts_;
    SdlFillStrips strips_;
    SdlSurfaceFills surfaceFills_;
};

} // namespace dovrel
