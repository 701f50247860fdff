/*
 * Draws the application's canvas calls onto the page's 2D context: C++ checks and rounds the
 * arguments, JavaScript helpers issue the browser calls. A frame runs from begin, which clears,
 * through the draw calls to finish, which ends the clip and drops stale pictures. The context is
 * shared by all helpers, so those that draw set the transform and alpha they need instead of
 * relying on what was left. Ordinary pictures pass through uploaded, which ties each address to a
 * numbered browser canvas and copies again when the revision changes; camera pictures bypass it.
 */
#include "backends/web/WebCanvas.hpp"

#include "backends/web/WebVideoPictures.hpp"

#include <cmath>
#include <emscripten.h>
#include <string>
#include <vector>

namespace dovrel {

namespace {

// A picture's bytes as straight RGBA, which the browser's ImageData holds.
std::vector<std::uint8_t> rgbaBytes(const Picture& picture) {
    // The offsets say where each channel lies within a source pixel: with offsets 2, 1, 0 the
    // bytes 10, 20, 30, 40 come out as 30, 20, 10, 255.
    const auto [r, g, b] = rgbOffsets(picture.format);
    std::vector<std::uint8_t> out(picture.rgba.size());
    // The bound stops before an incomplete last pixel, whose bytes stay zero, so no read passes
    // the end.
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        out[i] = picture.rgba[i + r];
        out[i + 1] = picture.rgba[i + g];
        out[i + 2] = picture.rgba[i + b];
        out[i + 3] = 255; // the one other format is opaque
    }
    return out;
}

constexpr float maxTextPixels = 1024.0f;
// Counted in finished frames, not time: a picture last used while the counter stood at 10 is
// dropped by the finish that raises it to 71.
constexpr std::uint64_t keptFrames = 60;

// The canvas state lives in Module.dovrelCanvas: the context, the pictures by number (a canvas
// each, and its tinted copies by colour) and whether a clip is in force.
// clang-format off
EM_JS(void, canvasInit, (), {
    const canvas = Module["canvas"];
    Module.dovrelCanvas = {
        ctx : canvas.getContext("2d", {alpha : false}),
        pictures : new Map(),
        clipped : false,
        place : function(x, y, w, h, angle) {
            // Callers draw at 0, 0 afterwards. The origin becomes the box's top left corner, or
            // for a turned box its centre shifted back by half the size, so that the shape turns
            // about its middle. setTransform replaces whatever transform was there.
            const ctx = this.ctx;
            if (angle == 0) {
                ctx.setTransform(1, 0, 0, 1, x, y);
            } else {
                // Positive degrees turn clockwise, since y points down the page: at 90, c is 0 and
                // s is 1, and the shape's x axis runs downwards.
                const r = angle * Math.PI / 180, c = Math.cos(r), s = Math.sin(r);
                ctx.setTransform(c, s, -s, c, x + w / 2, y + h / 2);
                ctx.translate(-w / 2, -h / 2);
            }
        },
        colour : function(r, g, b, a) { return "rgba(" + r + "," + g + "," + b + "," + a / 255 + ")"; }
    };
});

// This is the size of the canvas's pixel buffer, the unit of the drawing coordinates, not its size
// in the page layout.
EM_JS(int, canvasWidth, (), { return Module["canvas"].width; });
EM_JS(int, canvasHeight, (), { return Module["canvas"].height; });

EM_JS(void, canvasBegin, (int r, int g, int b), {
    const c = Module.dovrelCanvas;
    if (c.clipped) {
        // A clip left in force would confine the clearing fill below to its own rectangle.
        c.ctx.restore();
        c.clipped = false;
    }
    c.ctx.setTransform(1, 0, 0, 1, 0, 0);
    c.ctx.globalAlpha = 1;
    c.ctx.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
    c.ctx.fillRect(0, 0, Module["canvas"].width, Module["canvas"].height);
});

// A canvas clip can only be narrowed, so the former one is undone by restore before another is
// set. At most one save is outstanding, and clipped records it. Restore also brings back the older
// transform and styles, which is why drawing helpers set their own.
EM_JS(void, canvasClip, (int on, float x, float y, float w, float h), {
    const c = Module.dovrelCanvas;
    if (c.clipped) {
        c.ctx.restore();
        c.clipped = false;
    }
    if (on) {
        c.ctx.save();
        // The rectangle is given in canvas pixels, so the transform left by the last shape must
        // not move or turn it.
        c.ctx.setTransform(1, 0, 0, 1, 0, 0);
        c.ctx.beginPath();
        c.ctx.rect(x, y, w, h);
        c.ctx.clip();
        c.clipped = true;
    }
});

EM_JS(void, canvasFill, (float x, float y, float w, float h, int r, int g, int b, int a, float angle), {
    const c = Module.dovrelCanvas;
    c.place(x, y, w, h, angle);
    c.ctx.globalAlpha = 1;
    c.ctx.fillStyle = c.colour(r, g, b, a);
    c.ctx.fillRect(0, 0, w, h);
});

// The first array is only a view of the program's memory; the second copies it, so the ImageData
// has a buffer of its own. Tinted copies are cleared because they were made from the former
// pixels.
EM_JS(void, canvasUpload, (int id, const std::uint8_t* rgba, int w, int h), {
    const c = Module.dovrelCanvas;
    let entry = c.pictures.get(id);
    if (!entry || entry.canvas.width != w || entry.canvas.height != h) {
        // A changed size gets a new canvas under the same number, replacing the old entry together
        // with its tints.
        const canvas = document.createElement("canvas");
        canvas.width = w;
        canvas.height = h;
        entry = {canvas : canvas, tints : new Map()};
        c.pictures.set(id, entry);
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
    entry.canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(pixels), w, h), 0, 0);
    entry.tints.clear();
});

EM_JS(void, canvasDrop, (int id), { Module.dovrelCanvas.pictures.delete(id); });

// The picture (or video element) multiplied by the tint's colour, kept per colour.
EM_JS(void, canvasDrawPicture, (int id, int video, float x, float y, float w, float h, int r, int g, int b, int a, float angle, int flipped), {
    const c = Module.dovrelCanvas;
    let source;
    if (video) {
        source = Module.dovrelVideos && Module.dovrelVideos.get(video);
        if (!source || source.readyState < 2) {
            // Below 2 the element has no frame for its current position, so nothing is drawn this
            // time.
            return;
        }
        if (r != 255 || g != 255 || b != 255) {
            // No tinted copy is kept for a video, whose pixels change from frame to frame; the
            // colour is multiplied over its box on the page instead.
            c.place(x, y, w, h, angle);
            c.ctx.globalAlpha = a / 255;
            if (flipped) {
                c.ctx.translate(0, h);
                c.ctx.scale(1, -1);
            }
            c.ctx.drawImage(source, 0, 0, w, h);
            c.ctx.globalCompositeOperation = "multiply";
            c.ctx.fillStyle = c.colour(r, g, b, 255);
            c.ctx.fillRect(0, 0, w, h);
            // The composite mode persists in the context and the other helpers do not set it, so
            // leaving it at multiply would alter every later draw.
            c.ctx.globalCompositeOperation = "source-over";
            c.ctx.globalAlpha = 1;
            return;
        }
    } else {
        const entry = c.pictures.get(id);
        if (!entry) {
            return;
        }
        source = entry.canvas;
        if (r != 255 || g != 255 || b != 255) {
            // The colour packs into 24 bits, so 255, 128, 0 becomes 0xFF8000. Alpha stays out of
            // the key because it is applied when drawing, which lets a fading picture reuse one
            // copy.
            const key = (r << 16) | (g << 8) | b;
            let tinted = entry.tints.get(key);
            if (!tinted) {
                tinted = document.createElement("canvas");
                tinted.width = source.width;
                tinted.height = source.height;
                const t = tinted.getContext("2d");
                t.drawImage(source, 0, 0);
                t.globalCompositeOperation = "multiply";
                t.fillStyle = c.colour(r, g, b, 255);
                t.fillRect(0, 0, source.width, source.height);
                // The multiply fill also paints where the picture is transparent; drawing the
                // picture again with destination-in cuts the result back to its own alpha. An
                // opaque red of 200 under a tint of 128 ends at about 100.
                t.globalCompositeOperation = "destination-in";
                t.drawImage(source, 0, 0);
                entry.tints.set(key, tinted);
            }
            source = tinted;
        }
    }
    c.place(x, y, w, h, angle);
    if (flipped) {
        // A row at y lands at h - y, so the picture is turned upside down while its box stays in
        // place.
        c.ctx.translate(0, h);
        c.ctx.scale(1, -1);
    }
    c.ctx.globalAlpha = a / 255;
    c.ctx.imageSmoothingQuality = "high";
    c.ctx.drawImage(source, 0, 0, w, h);
    c.ctx.globalAlpha = 1;
});

// Lines broken at spaces to the wrap width (a word wider than it is broken between characters),
// each line aligned in the block; the block placed in the box by alignX and alignY. The line
// height and ascent are DejaVu Sans's (2384 and 1901 units of 2048), as the desktop uses them.
EM_JS(void, canvasText, (const char* utf8, float size, int bold, int wrapWidth, float alignX, float alignY, float x, float y, float w, float h, int r, int g, int b, int a, float angle), {
    const c = Module.dovrelCanvas;
    const ctx = c.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.font = (bold ? "bold " : "") + size + "px 'DejaVu Sans'";
    const measure = (t) => ctx.measureText(t).width;
    const lines = [];
    for (const paragraph of UTF8ToString(utf8).split("\n")) {
        if (!wrapWidth) {
            // Without a wrap width only the text's own line breaks count, however wide a line
            // gets.
            lines.push(paragraph);
            continue;
        }
        let line = "";
        // Lines are filled greedily: a word joins while the joined text still fits. Runs of spaces
        // yield empty words, which keep their spaces inside a line and vanish at its start.
        for (const word of paragraph.split(" ")) {
            const joined = line === "" ? word : line + " " + word;
            if (measure(joined) <= wrapWidth) {
                line = joined;
                continue;
            }
            if (line !== "") {
                lines.push(line);
            }
            line = "";
            // A word that fits on a line of its own is simply gathered whole here; a wider one is
            // split. The test for an empty line lets each line take at least one character, even
            // one wider than the limit. Iterating the string goes by code points, so surrogate
            // pairs stay together.
            for (const ch of word) {
                if (line !== "" && measure(line + ch) > wrapWidth) {
                    lines.push(line);
                    line = "";
                }
                line += ch;
            }
        }
        // An empty paragraph pushes an empty line, so blank lines keep their height.
        lines.push(line);
    }
    const widths = lines.map(measure);
    const skip = Math.ceil(size * 2384 / 2048);
    const ascent = Math.ceil(size * 1901 / 2048);
    const blockWidth = Math.ceil(lines.length > 1 && wrapWidth ? wrapWidth : Math.max(...widths));
    const blockHeight = skip * lines.length;
    const left = Math.round(x + (w - blockWidth) * alignX);
    const top = Math.round(y + (h - blockHeight) * alignY);
    const lineAlign = alignX < 0.25 ? 0 : alignX > 0.75 ? 1 : 0.5;
    if (angle == 0) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
    } else {
        // Unlike place, this turns about the box's centre and then shifts back, so the text keeps
        // its page coordinates.
        const rad = angle * Math.PI / 180, cs = Math.cos(rad), sn = Math.sin(rad);
        const cx = x + w / 2, cy = y + h / 2;
        ctx.setTransform(cs, sn, -sn, cs, cx, cy);
        ctx.translate(-cx, -cy);
    }
    ctx.globalAlpha = 1;
    ctx.fillStyle = c.colour(r, g, b, a);
    ctx.textBaseline = "alphabetic";
    lines.forEach((line, i) => {
        const lineLeft = left + (blockWidth - widths[i]) * (lines.length > 1 ? lineAlign : 0);
        ctx.fillText(line, lineLeft, top + i * skip + ascent);
    });
});
// A line through count points (x, y pairs), mitred at its corners as the desktop draws it.
EM_JS(void, canvasStroke, (const float* xy, int count, int closed, float width, int r, int g, int b, int a), {
    const c = Module.dovrelCanvas;
    const ctx = c.ctx;
    const p = HEAPF32.subarray(xy >> 2, (xy >> 2) + count * 2);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.beginPath();
    ctx.moveTo(p[0], p[1]);
    for (let i = 1; i < count; i++) {
        ctx.lineTo(p[2 * i], p[2 * i + 1]);
    }
    if (closed) {
        // Closing the path gives the last corner a mitre too; merely repeating the first point
        // would leave two butt ends there.
        ctx.closePath();
    }
    ctx.lineWidth = width;
    ctx.lineJoin = "miter";
    ctx.miterLimit = 4;
    ctx.lineCap = "butt";
    ctx.strokeStyle = c.colour(r, g, b, a);
    ctx.stroke();
});

EM_JS(void, canvasCircle, (float x, float y, float radius, int r, int g, int b, int a), {
    const c = Module.dovrelCanvas;
    c.ctx.setTransform(1, 0, 0, 1, 0, 0);
    c.ctx.globalAlpha = 1;
    c.ctx.beginPath();
    c.ctx.arc(x, y, radius, 0, 2 * Math.PI);
    c.ctx.fillStyle = c.colour(r, g, b, a);
    c.ctx.fill();
});
// clang-format on

bool isFinite(const CanvasRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

// Whole pixels covering the rectangle, as the desktop draws it.
CanvasRect pixels(const CanvasRect& r) {
    // Position and size are rounded separately: x 10.4 with width 5.4 gives 10 and 5. A size below
    // 0.5 becomes 0.
    return {std::round(r.x), std::round(r.y), std::round(r.width), std::round(r.height)};
}

// The flag belongs to the caller, one for each kind of refusal, so a bad shape drawn every frame
// does not flood the console.
void refuse(bool& said, const char* what) {
    if (!said) {
        said = true;
        emscripten_log(EM_LOG_WARN, "canvas: %s is not drawn (said once)", what);
    }
}

} // namespace

// Module.canvas must exist by now. The JavaScript state is replaced as a whole, so the page serves
// one WebCanvas at a time.
WebCanvas::WebCanvas() {
    canvasInit();
}

WebCanvas::~WebCanvas() {
    for (const auto& [picture, entry] : entries_) {
        canvasDrop(entry.id);
    }
}

int WebCanvas::width() const {
    return canvasWidth();
}

int WebCanvas::height() const {
    return canvasHeight();
}

void WebCanvas::begin(CanvasColor clear) {
    canvasBegin(clear.r, clear.g, clear.b);
}

void WebCanvas::finish() {
    // The counter rises before the sweep, so a picture used in this frame has an age of 1. Expired
    // pictures go whatever their age.
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.picture.expired() || frame_ - it->second.lastUsed > keptFrames) {
            canvasDrop(it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Ending the clip here keeps save and restore balanced from one frame to the next.
    canvasClip(0, 0.0f, 0.0f, 0.0f, 0.0f);
}

void WebCanvas::clip(std::optional<CanvasRect> rect) {
    if (!rect) {
        canvasClip(0, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const CanvasRect r = pixels(*rect);
    // A negative size would make the browser extend the rectangle the other way; as 0 it gives an
    // empty clip that hides everything.
    canvasClip(1, r.x, r.y, std::max(0.0f, r.width), std::max(0.0f, r.height));
}

bool WebCanvas::drawable(const CanvasRect& rect, float angle) {
    if (isFinite(rect) && std::isfinite(angle)) {
        return true;
    }
    refuse(refusedShape_, "a shape with a position, size or angle that is not a finite number");
    return false;
}

void WebCanvas::fillRect(const CanvasRect& rect, CanvasColor color, float angle) {
    // The size is tested after drawable, so a NaN or infinite size is reported while an empty
    // rectangle is passed over silently.
    if (color.a == 0 || !drawable(rect, angle) || rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    // Whole pixels keep the edges of an upright rectangle sharp; a turned one gains nothing from
    // rounding and would move in jumps.
    const CanvasRect r = angle == 0.0f ? pixels(rect) : rect;
    canvasFill(r.x, r.y, r.width, r.height, color.r, color.g, color.b, color.a, angle);
}

void WebCanvas::strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                           CanvasColor color) {
    // The negated comparison also catches a NaN width, which is skipped silently; an infinite
    // width passes and is refused in the loop.
    if (color.a == 0 || points.size() < 2 || !(width > 0.0f)) {
        return;
    }
    // The points are flattened because the JavaScript side reads plain x, y floats from memory. It
    // reads them before returning, so a local vector lives long enough.
    std::vector<float> xy;
    xy.reserve(points.size() * 2);
    for (const CanvasPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(width)) {
            refuse(refusedShape_,
                   "a shape with a position, size or angle that is not a finite number");
            return;
        }
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    canvasStroke(xy.data(), static_cast<int>(points.size()), closed ? 1 : 0, width, color.r,
                 color.g, color.b, color.a);
}

void WebCanvas::fillCircle(CanvasPoint centre, float radius, CanvasColor color) {
    // The rectangle serves only to test the numbers for being finite; its corner is really the
    // centre.
    if (color.a == 0 || !drawable(CanvasRect{centre.x, centre.y, radius, radius}, 0.0f) ||
        radius <= 0.0f) {
        return;
    }
    canvasCircle(centre.x, centre.y, radius, color.r, color.g, color.b, color.a);
}

// Entries are found by address, and the weak pointer tells whether the same picture still lives
// there. A new picture at a freed address could carry the same revision, and would otherwise be
// shown with the old pixels.
int WebCanvas::uploaded(const PicturePtr& picture) {
    auto [it, added] = entries_.try_emplace(picture.get());
    Entry& entry = it->second;
    const bool replaced = entry.picture.lock() != picture; // an address used again
    if (added || replaced || entry.revision != picture->revision) {
        if (added || replaced) {
            // A reused address keeps its number, so the upload replaces the old browser canvas
            // instead of stranding it. Numbers start at 1, which leaves 0 to mark a new entry.
            entry.id = entry.id != 0 ? entry.id : nextId_++;
            entry.picture = picture;
        }
        entry.revision = picture->revision;
        if (picture->format == PixelFormat::Rgba) {
            canvasUpload(entry.id, picture->rgba.data(), picture->width, picture->height);
        } else {
            const std::vector<std::uint8_t> rgba = rgbaBytes(*picture);
            canvasUpload(entry.id, rgba.data(), picture->width, picture->height);
        }
        ++uploads_;
    }
    entry.lastUsed = frame_;
    return entry.id;
}

void WebCanvas::drawPicture(const PicturePtr& picture, const CanvasRect& rect, CanvasColor tint,
                            float angle, bool flipped) {
    if (!picture || tint.a == 0 || !drawable(rect, angle)) {
        return;
    }
    const CanvasRect r = pixels(rect);
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return;
    }
    // A number other than 0 means the picture stands for a video, so its own bytes are neither
    // checked nor uploaded.
    const int video = WebVideoPictures::videoOf(picture.get());
    int id = 0;
    if (video == 0) {
        // The upload reads width x height x 4 bytes, 8192 for 64 x 32, so a buffer of another
        // length is skipped. Negative sides count as 0, and widening before the product keeps it
        // from overflowing an int.
        const std::size_t bytes = static_cast<std::size_t>(std::max(picture->width, 0)) *
                                  static_cast<std::size_t>(std::max(picture->height, 0)) * 4;
        if (bytes == 0 || picture->rgba.size() != bytes) {
            return;
        }
        id = uploaded(picture);
    }
    canvasDrawPicture(id, video, r.x, r.y, r.width, r.height, tint.r, tint.g, tint.b, tint.a, angle,
                      flipped ? 1 : 0);
}

void WebCanvas::drawText(std::string_view text, const TextStyle& style, const CanvasRect& box,
                         CanvasColor color, float angle) {
    if (color.a == 0 || text.empty() || !drawable(box, angle)) {
        return;
    }
    if (!(std::isfinite(style.size) && style.size <= maxTextPixels)) {
        refuse(refusedText_, "a text whose size is not a finite number of at most 1024 pixels");
        return;
    }
    const float size = std::round(style.size);
    // 0 tells the JavaScript side not to wrap, so a wrapped box narrower than a pixel must still
    // pass 1.
    const int wrapWidth = style.wrap ? std::max(1, static_cast<int>(std::lround(box.width))) : 0;
    // The view need not end in a zero byte, which UTF8ToString relies on to find the end of the
    // text.
    const std::string terminated(text);
    canvasText(terminated.c_str(), size, style.bold ? 1 : 0, wrapWidth, style.alignX, style.alignY,
               box.x, box.y, box.width, box.height, color.r, color.g, color.b, color.a, angle);
}

} // namespace dovrel
