/*
 * Draws a frame's shapes, pictures and texts through an SDL renderer. A frame runs from begin or
 * beginArea to finish: begin only stores the clear colour in clear_, and the first drawing calls
 * clearUnless, which paints it or may drop it when an opaque picture hides the whole canvas. A
 * drawing method therefore settles the clear before its own SDL calls, once it knows that it has
 * something to draw. In a partial frame area_ bounds the clip until finish shows that part. finish
 * also sweeps the picture caches, which count their frames by it.
 */
#include "backends/sdl/SdlCanvas.hpp"

#include "backends/sdl/PixmanStretch.hpp"
#include "math/Angles.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {
namespace {

// Whole pixels covering the rectangle; edges rounded, so a rectangle's size never depends on
// where it lies.
SDL_Rect pixels(const CanvasRect& r) {
    // The width is rounded by itself, not as the difference of two rounded edges: 20.4 wide gives
    // 20 at x 10.4 and at x 10.6, where rounded edges would give 21 and 20. lround has no useful
    // result for NaN or infinity, so the drawing methods call drawable first.
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    const int w = static_cast<int>(std::lround(r.width));
    const int h = static_cast<int>(std::lround(r.height));
    return {x0, y0, w, h};
}

// Both settings stay on a cached texture after the copy, so they are set for each draw, white
// included; otherwise the last tint would show again.
void tint(SDL_Texture* texture, CanvasColor c) {
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
}

// Text sizes a frame can rasterise in reasonable time and memory, in pixels: labels stay far
// below (at most 300 reference pixels), a 3D label close to its camera may not.
constexpr float maxTextPixels = 1024.0f;
// The largest text size rasterised as it is, above the layouts' largest label (120 reference
// pixels) on any phone screen; larger texts (3D labels close to their camera) are scaled up.
constexpr int largestRasterised = 200;

bool isFinite(const CanvasRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

// Only the lines within a text block are aligned in three steps; drawText places the block itself
// by the exact alignX. The limits 0.25 and 0.75 both give Center.
SdlTextCache::Align lineAlign(float alignX) {
    if (alignX < 0.25f) {
        return SdlTextCache::Align::Left;
    }
    return alignX > 0.75f ? SdlTextCache::Align::Right : SdlTextCache::Align::Center;
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

} // namespace

// software_ is declared before pictures_ in the class and so is set before it is passed on;
// members are initialised in the order of their declaration.
SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontFiles fonts, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), software_(isSoftware(renderer)),
      pictures_(renderer, software_), live_(renderer), texts_(renderer, std::move(fonts)),
      strips_(renderer), surfaceFills_(renderer, surface) {}

// surface_ stays null here, so drawLiveInto declines and live pictures go through placeLive's
// textures.
SdlCanvas::SdlCanvas(SDL_Renderer* renderer, Kept) : SdlCanvas(renderer) {
    kept_ = true;
}

int SdlCanvas::width() const {
    int w = 0;
    SDL_GetRendererOutputSize(renderer_, &w, nullptr);
    return w;
}

int SdlCanvas::height() const {
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, nullptr, &h);
    return h;
}

void SdlCanvas::begin(CanvasColor clear) {
    area_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clear_ = clear;
}

void SdlCanvas::beginArea(CanvasColor clear, const CanvasRect& area) {
    begin(clear);
    // Without kept pixels the area is ignored and the frame is drawn whole, as after begin.
    if (!kept_) {
        return;
    }
    const SDL_Rect canvas{0, 0, width(), height()};
    const SDL_Rect r = pixels(area);
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&r, &canvas, &inside)) {
        // An area off the canvas becomes an empty one, not none: area_ still marks the frame as
        // partial, so finish shows nothing instead of presenting it all.
        inside = SDL_Rect{0, 0, 0, 0};
    }
    area_ = inside;
    SDL_RenderSetClipRect(renderer_, &inside);
}

void SdlCanvas::clearUnless(bool covered) {
    // The colour is used up by the first call, so later calls in the same frame do nothing.
    if (!clear_) {
        return;
    }
    if (area_) {
        // Only the area is drawn again: filled, as a clear would fill the whole target.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // Unblended, so a translucent clear colour replaces the old pixels, as SDL_RenderClear
        // does.
        SDL_SetRenderDrawColor(renderer_, clear_->r, clear_->g, clear_->b, clear_->a);
        SDL_RenderFillRect(renderer_, &*area_);
    } else if (!covered) {
        SDL_SetRenderDrawColor(renderer_, clear_->r, clear_->g, clear_->b, clear_->a);
        SDL_RenderClear(renderer_); // the whole target, whatever the clip
    }
    clear_.reset();
}

bool SdlCanvas::coversCanvas(const SDL_Rect& rect) const {
    const int w = width();
    const int h = height();
    const auto covers = [&](const SDL_Rect& r) {
        return r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h;
    };
    // On a 1080 x 1920 canvas {-4, 0, 1088, 1920} covers, as -4 + 1088 reaches 1080. With a clip
    // only 1900 high it does not count: the last 20 rows would miss the clear.
    if (!covers(rect)) {
        return false;
    }
    if (!SDL_RenderIsClipEnabled(renderer_)) {
        return true;
    }
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    return covers(clip);
}

void SdlCanvas::finish() {
    // A frame in which nothing was drawn still gets its clear here. This comes before area_ is
    // reset, which clearUnless reads.
    clearUnless(false);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL_UpdateWindowSurfaceRects shows the surface as it is, so commands still queued in the
    // renderer are flushed first; SDL_RenderPresent does that itself.
    if (area_) {
        // Only the part drawn again goes to the display.
        SDL_RenderFlush(renderer_);
        if (area_->w > 0 && area_->h > 0) {
            SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), &*area_, 1);
        }
        area_.reset();
    } else {
        SDL_RenderPresent(renderer_);
    }
    pictures_.sweep();
    live_.sweep();
    texts_.sweep();
    strips_.sweep();
}

void SdlCanvas::clip(std::optional<CanvasRect> rect) {
    if (!rect) {
        // In a partial frame, no clip means the area, not the whole canvas, so the pixels kept
        // around it are not drawn over.
        SDL_RenderSetClipRect(renderer_, area_ ? &*area_ : nullptr);
        return;
    }
    SDL_Rect r = pixels(*rect);
    r.w = std::max(0, r.w); // an empty clip hides everything
    r.h = std::max(0, r.h);
    // With the area {0, 100, 200, 50}, a clip of {0, 120, 300, 100} becomes {0, 120, 200, 30}.
    if (area_ && !SDL_IntersectRect(&r, &*area_, &r)) {
        r = SDL_Rect{0, 0, 0, 0};
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

bool SdlCanvas::drawable(const CanvasRect& rect, float angle) {
    if (isFinite(rect) && std::isfinite(angle)) {
        return true;
    }
    refuse(refusedShape_, "a shape with a position, size or angle that is not a finite number");
    return false;
}

// The caller passes the flag of its kind of drawing; a bad shape drawn in each frame would
// otherwise fill the log.
void SdlCanvas::refuse(bool& said, const char* what) {
    if (!said) {
        said = true;
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "canvas: %s is not drawn (said once)", what);
    }
}

void SdlCanvas::fillRect(const CanvasRect& rect, CanvasColor color, float angle) {
    // Leaving here keeps the clear pending for the next drawing. Transparent fills go first, so
    // they are not reported even with bad geometry.
    if (color.a == 0 || !drawable(rect, angle) || rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    if (clear_ && angle == 0.0f && color.a == 255 && coversCanvas(pixels(rect))) {
        // Nothing drawn yet: the fill stands for the clear, and goes too when an opaque picture
        // covers the canvas (the sky view's camera over its background).
        clear_ = color;
        return;
    }
    clearUnless(false);
    if (angle == 0.0f) {
        const SDL_Rect r = pixels(rect);
        const SDL_Color c{color.r, color.g, color.b, color.a};
        // Tried in turn: blended straight into the surface, copied from strips, and last blended
        // by the renderer below. Each of the first two returns false when it cannot do the fill.
        if (color.a < 255 && (surfaceFills_.fill(r, c) || strips_.fill(r, c))) {
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_,
                                   color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    // Two triangles over the corners turned about the centre.
    const float rad = toRadians(angle);
    // With y pointing down, a positive angle turns clockwise: a 40 x 20 rectangle centred on (100,
    // 50) and turned by 90 degrees has its top left corner (80, 40) moved to (110, 30).
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    const float cx = rect.x + rect.width * 0.5f;
    const float cy = rect.y + rect.height * 0.5f;
    const float hw = rect.width * 0.5f;
    const float hh = rect.height * 0.5f;
    const SDL_Color col{color.r, color.g, color.b, color.a};
    SDL_Vertex v[4];
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0];
        const float y = corners[i][1];
        v[i] = SDL_Vertex{SDL_FPoint{cx + x * c - y * s, cy + x * s + y * c}, col, SDL_FPoint{}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

void SdlCanvas::drawPicture(const PicturePtr& picture, const CanvasRect& rect, CanvasColor tint_,
                            float angle, bool flipped) {
    if (tint_.a == 0 || !drawable(rect, angle)) {
        return;
    }
    const SDL_Rect r = pixels(rect);
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    const bool live = picture && picture->live;
    // Only upright pictures take this way, since the stretch has no turn or flip. The surface is
    // tried first, then a texture of the part seen.
    if (live && software_ && angle == 0.0f && !flipped) {
        if (drawLiveInto(picture, r, tint_)) {
            return;
        }
        const Placed p = placeLive(picture, r);
        if (p.texture == nullptr) {
            return;
        }
        // The texture is fetched before the clear is settled, because its opacity decides whether
        // the clear can be dropped.
        clearUnless(p.opaque && tint_.a == 255 && coversCanvas(p.rect));
        tint(p.texture, tint_);
        SDL_SetTextureBlendMode(p.texture, p.opaque && tint_.a == 255 ? SDL_BLENDMODE_NONE
                                                                      : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, p.texture, nullptr, &p.rect);
        return;
    }
    // A live picture is otherwise uploaded at its own size and scaled by the renderer as it is
    // drawn. An unturned picture is held only where it meets the canvas (a map plane reaches
    // well past the screen's edges).
    const bool upright = angle == 0.0f && !flipped;
    // A 3000 x 3000 picture at (-500, -200) on a 1080 x 1920 canvas is placed at {0, 0, 1080,
    // 1920}, and the cache is asked for its part {500, 200, 1080, 1920}. A turned or flipped
    // picture keeps its whole rectangle.
    SDL_Rect placed = r;
    if (upright && !live) {
        const SDL_Rect canvas{0, 0, width(), height()};
        if (!SDL_IntersectRect(&r, &canvas, &placed)) {
            return;
        }
    }
    const SdlPictureCache::Texture t =
        live ? pictures_.texture(picture, picture->width, picture->height)
             : pictures_.texture(picture, r.w, r.h,
                                 SDL_Rect{placed.x - r.x, placed.y - r.y, placed.w, placed.h});
    if (t.texture == nullptr) {
        return;
    }
    // Other pictures are cached at the size they are drawn at and need no scaling here.
    if (live) {
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
    // A turned picture can leave corners of the canvas bare, so only an upright one may replace
    // the clear.
    clearUnless(t.opaque && tint_.a == 255 && upright && coversCanvas(placed));
    tint(t.texture, tint_);
    SDL_SetTextureBlendMode(t.texture,
                            t.opaque && tint_.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (upright) {
        SDL_RenderCopy(renderer_, t.texture, nullptr, &placed);
    } else {
        SDL_RenderCopyEx(renderer_, t.texture, nullptr, &r, angle, nullptr,
                         flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
}

// True means that the picture is dealt with, even when none of it shows; false sends drawPicture
// on to placeLive.
bool SdlCanvas::drawLiveInto(const PicturePtr& picture, const SDL_Rect& drawn, CanvasColor tint) {
    // The stretch writes the picture's own colours, so any tint or fading needs the texture way.
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (surface_ == nullptr || !plain || surface_->format->format != SDL_PIXELFORMAT_RGB888 ||
        SDL_MUSTLOCK(surface_)) {
        return false;
    }
    const std::optional<SDL_Rect> shown = seen(drawn);
    if (!shown) {
        return true; // nothing shows
    }
    // Checked before the clear is settled, so a translucent picture leaves it pending for
    // placeLive's way, where it shows through.
    if (!PixmanStretch::opaque(*picture)) {
        return false;
    }
    clearUnless(coversCanvas(*shown));
    SDL_RenderFlush(renderer_); // what the renderer holds back lies under the picture
    return live_.drawInto(picture, drawn, *shown, *surface_);
}

// The clip is read from the renderer, so it already includes the area of a partial frame.
std::optional<SDL_Rect> SdlCanvas::seen(const SDL_Rect& drawn) const {
    SDL_Rect bounds{0, 0, width(), height()};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) {
            return std::nullopt;
        }
    }
    SDL_Rect shown{};
    if (!SDL_IntersectRect(&drawn, &bounds, &shown)) {
        return std::nullopt;
    }
    return shown;
}

SdlCanvas::Placed SdlCanvas::placeLive(const PicturePtr& picture, const SDL_Rect& drawn) {
    const std::optional<SDL_Rect> shown = seen(drawn);
    if (!shown) {
        return {};
    }
    const SdlLivePictures::Texture t = live_.texture(picture, drawn, *shown);
    return {t.texture, t.opaque, *shown};
}

void SdlCanvas::drawText(std::string_view text, const TextStyle& style, const CanvasRect& box,
                         CanvasColor color, float angle) {
    if (color.a == 0 || !drawable(box, angle)) {
        return;
    }
    if (!(std::isfinite(style.size) && style.size <= maxTextPixels)) {
        refuse(refusedText_, "a text whose size is not a finite number of at most 1024 pixels");
        return;
    }
    // A text larger than largestRasterised is rasterised at that size and drawn scaled up,
    // smoothly: a sky view label passing before the camera, hundreds of pixels tall and thousands
    // wide, would otherwise be megabytes rasterised anew in each frame.
    const int size = static_cast<int>(std::lround(style.size));
    const int rasterised = std::min(size, largestRasterised);
    // A size of 600 is rasterised at 200 with scale 3. A box 900 wide then wraps at 300, so that
    // the lines fill 900 once enlarged. A wrap width of 0 stands for no wrapping, hence the
    // minimum of 1.
    const float scale = static_cast<float>(size) / static_cast<float>(std::max(rasterised, 1));
    const int wrapWidth =
        style.wrap ? std::max(1, static_cast<int>(std::lround(box.width / scale))) : 0;
    const SdlTextCache::Text t =
        texts_.text(text, rasterised, style.bold, wrapWidth, lineAlign(style.alignX),
                    SDL_Color{color.r, color.g, color.b, color.a});
    if (t.texture == nullptr) {
        return;
    }
    clearUnless(false);
    const float width = static_cast<float>(t.width) * scale;
    const float height = static_cast<float>(t.height) * scale;
    // A text 80 wide in a box 200 wide at x 100 starts at 160 for alignX 0.5. A text larger than
    // its box sticks out by the same rule.
    const float x = box.x + (box.width - width) * style.alignX;
    const float y = box.y + (box.height - height) * style.alignY;
    const SDL_Rect r{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                     static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
    // The mode stays on the cached texture, so it is set both ways; at scale 1 the pixels are
    // copied exactly.
    SDL_SetTextureScaleMode(t.texture, scale > 1.0f ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureAlphaMod(t.texture, color.a); // drawn in its colour
    if (angle == 0.0f) {
        SDL_RenderCopy(renderer_, t.texture, nullptr, &r);
        return;
    }
    // Turned about the box's centre, not the text's.
    const SDL_Point centre{static_cast<int>(std::lround(box.x + box.width * 0.5f)) - r.x,
                           static_cast<int>(std::lround(box.y + box.height * 0.5f)) - r.y};
    // SDL takes the pivot relative to r's corner, hence the subtraction above; it may lie outside
    // the text.
    SDL_RenderCopyEx(renderer_, t.texture, nullptr, &r, angle, &centre, SDL_FLIP_NONE);
}

void SdlCanvas::strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                           CanvasColor color) {
    if (color.a == 0 || points.size() < 2) {
        return;
    }
    // One bad point drops the whole path, and it shares its flag with drawable, so only the first
    // bad shape of either is logged.
    const bool finite =
        std::isfinite(width) && std::all_of(points.begin(), points.end(), [](CanvasPoint p) {
            return std::isfinite(p.x) && std::isfinite(p.y);
        });
    if (!finite) {
        refuse(refusedShape_, "a shape with a position, size or angle that is not a finite number");
        return;
    }
    drawMesh(SdlShapeMesh::stroke(points, closed, width, color));
}

void SdlCanvas::fillCircle(CanvasPoint centre, float radius, CanvasColor color) {
    if (color.a == 0) {
        return;
    }
    // The radius stands in as width and height only to have it checked; zero or less passes on to
    // disc.
    if (!drawable(CanvasRect{centre.x, centre.y, radius, radius}, 0.0f)) {
        return;
    }
    drawMesh(SdlShapeMesh::disc(centre, radius, color));
}

void SdlCanvas::drawMesh(const SdlShapeMesh& mesh) {
    if (mesh.indices.empty()) {
        return;
    }
    clearUnless(false);
    // Geometry without a texture takes the renderer's blend mode, which an opaque fillRect leaves
    // at none.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, mesh.vertices.data(),
                       static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
                       static_cast<int>(mesh.indices.size()));
}

} // namespace dovrel
