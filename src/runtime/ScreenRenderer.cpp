/*
 * Each call to render records the whole scene as a list of draw calls, compares that list with the
 * one last shown, and replays it on the output only when something differs. The recording is a
 * recursive walk of the object tree in which the clip and scroll rows travel by value, so what a
 * subtree changes does not reach its siblings. 3D labels with a plate are held back in plated_ and
 * laid out as a group before the next component of another kind is handled, or at the end of the
 * walk. The list must be reset to the output's size before anything is recorded, because the
 * conversions from screen to canvas pixels read its width and height.
 */
#include "runtime/ScreenRenderer.hpp"

#include "math/Angles.hpp"
#include "runtime/Button.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/PlaneCollider.hpp"
#include "runtime/ScrollArea.hpp"
#include "runtime/Shapes.hpp"
#include "text/Utf8.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dovrel {
namespace {

// How far a 3D label's shadow lies down and right, a fraction of the text size.
constexpr float shadowOffset = 0.06f;

// Channels are clamped before rounding, so values outside 0 to 1 cannot wrap in the byte. An alpha
// of 0.5 gives 127.5, which rounds to 128.
CanvasColor toCanvasColor(const Color& c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The object's world turn about the view axis, degrees clockwise on the canvas.
float canvasAngle(const SceneObject& object) {
    const Vec3 x = object.rotation() * Vec3{1.0f, 0.0f, 0.0f};
    // An x axis pointing along the view axis has no direction on the canvas, so the object counts
    // as not turned.
    if (std::abs(x.x) + std::abs(x.y) < 1e-6f) {
        return 0.0f;
    }
    const float counterClockwise = std::atan2(x.y, x.x) * degreesPerRadian;
    // Rounding noise below a thousandth of a degree becomes exactly 0. The sign changes because
    // atan2 counts counterclockwise with y up: an object turned a quarter left has its x axis at
    // (0, 1), which gives 90 and returns -90.
    return std::abs(counterClockwise) < 1e-3f ? 0.0f : -counterClockwise;
}

// The largest (inside) or smallest (around) rectangle of the picture's aspect centred on rect.
CanvasRect fitted(const CanvasRect& rect, const Picture& picture, bool around) {
    // An empty picture has no aspect and would divide by zero below.
    if (picture.width <= 0 || picture.height <= 0) {
        return rect;
    }
    const float sx = rect.width / static_cast<float>(picture.width);
    const float sy = rect.height / static_cast<float>(picture.height);
    // For a 200 by 100 rectangle and a 100 by 100 picture the ratios are 2 and 1. Inside takes 1
    // and gives 100 by 100, moved right by 50; around takes 2 and gives 200 by 200, starting 50
    // above the rectangle.
    const float scale = around ? std::max(sx, sy) : std::min(sx, sy);
    const float w = static_cast<float>(picture.width) * scale;
    const float h = static_cast<float>(picture.height) * scale;
    return {rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h};
}

float alignFraction(HAlign a) {
    return a == HAlign::Left ? 0.0f : a == HAlign::Center ? 0.5f : 1.0f;
}

float alignFraction(VAlign a) {
    return a == VAlign::Top ? 0.0f : a == VAlign::Middle ? 0.5f : 1.0f;
}

} // namespace

void ScreenRenderer::render(const Runtime& runtime) {
    Frame frame{runtime};
    canvas_.reset(output_.width(), output_.height());
    canvas_.begin(CanvasColor{0, 0, 0, 255});
    // Cameras clear the screen with their background before anything is drawn. They are
    // looked for again only when the tree has changed.
    if (camerasRevision_ != runtime.scene().revision()) {
        // The list holds plain pointers into the tree, so it is valid only for the revision it was
        // collected at.
        cameras_.clear();
        for (const auto& root : runtime.scene().roots()) {
            findCameras(*root);
        }
        camerasRevision_ = runtime.scene().revision();
    }
    for (const ViewCamera* camera : cameras_) {
        const bool orthographic = camera->projection == ViewCamera::Projection::Orthographic;
        // The slot is a reference to one of the frame's two pointers, so assigning it below sets
        // that field. The first camera of each projection in tree order wins; later ones still
        // paint their background.
        const ViewCamera*& slot = orthographic ? frame.mapCamera : frame.skyCamera;
        if (slot == nullptr) {
            slot = camera;
        }
        if (camera->background.a > 0.0f) {
            const CanvasRect all{0.0f, 0.0f, static_cast<float>(canvas_.width()),
                                 static_cast<float>(canvas_.height())};
            canvas_.fillRect(all, toCanvasColor(camera->background), 0.0f);
        }
    }
    for (const auto& root : runtime.scene().roots()) {
        drawObject(*root, frame, std::nullopt, {});
    }
    // Labels still waiting when the walk ends must be recorded before the list is finished and
    // compared.
    drawPlates();
    canvas_.finish();
    if (!invalid_ && canvas_.sameAs(shown_)) {
        return;
    }
    // A canvas that keeps its pixels is drawn again only where the frame changed.
    std::optional<CanvasRect> area;
    // With no area the whole canvas is replayed. That is needed when the old pixels are lost or
    // not kept, since the difference from the last frame would then not be enough.
    if (!invalid_ && output_.keepsPixels()) {
        area = canvas_.changedArea(shown_);
    }
    canvas_.replay(output_, area);
    // The list just drawn becomes the one the next frame is compared with. An unchanged frame
    // returns earlier and leaves that reference as it is.
    std::swap(canvas_, shown_);
    // The calls of the frame drawn before hold its pictures (a replaced map among them): let
    // them go now rather than at the next frame.
    canvas_.reset(output_.width(), output_.height());
    invalid_ = false;
    ++framesDrawn_;
}

// An inactive or destroyed object hides its whole subtree. Parents are listed before their
// children, and render relies on that order when it picks the first camera of each projection.
void ScreenRenderer::findCameras(const SceneObject& object) {
    if (!object.activeSelf() || object.destroyed()) {
        return;
    }
    if (const auto* camera = object.get<ViewCamera>()) {
        cameras_.push_back(camera);
    }
    for (const auto& child : object.children()) {
        findCameras(*child);
    }
}

void ScreenRenderer::drawObject(const SceneObject& object, const Frame& frame,
                                std::optional<ScreenRect> clip, Rows rows) {
    if (!object.activeSelf() || object.destroyed()) {
        return;
    }
    for (const auto& component : object.components()) {
        // Any component other than a 3D label ends the group, even one that draws nothing, so only
        // labels met in an unbroken run are laid out together.
        if (!plated_.empty() && dynamic_cast<const Label3D*>(component.get()) == nullptr) {
            drawPlates();
        }
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            if (object.get<PlaneCollider>() != nullptr) {
                drawMapPlane(object, *image, frame);
            } else {
                drawImage(object, *image, frame, clip);
            }
        } else if (const auto* label = dynamic_cast<const Label*>(component.get())) {
            drawLabel(object, *label, frame);
        } else if (const auto* label3d = dynamic_cast<const Label3D*>(component.get())) {
            drawLabel3D(object, *label3d, frame);
        } else if (const auto* shapes = dynamic_cast<const Shapes*>(component.get())) {
            drawShapes(object, *shapes, frame);
        }
    }
    // Kept so that the enclosing clip can be put back once this subtree is drawn.
    const std::optional<ScreenRect> outer = clip;
    const auto applyClip = [&](const std::optional<ScreenRect>& rect) {
        canvas_.clip(rect ? std::optional<CanvasRect>(toCanvas(*rect, frame)) : std::nullopt);
    };
    const auto* scroll = object.get<ScrollArea>();
    if (scroll != nullptr) {
        const ScreenRect viewport = frame.runtime.screenRect(object);
        // A nested scroll area shows only what both viewports share.
        clip = outer ? outer->intersect(viewport) : viewport;
        applyClip(clip);
        // The content is recognised further down, when the recursion reaches that object. A nested
        // scroll area replaces the pair for its own subtree only.
        rows = {scroll->content(), scroll};
    }
    if (&object == rows.content && clip) {
        // The rows near the viewport, from the scroll area's layout, each checked exactly: rows
        // outside cost nothing.
        const ScreenRect own = frame.runtime.screenRect(object);
        const float scale = frame.runtime.uiScale();
        for (const std::size_t i : rows.area->childrenNear(own, *clip)) {
            const SceneObject& child = *object.children()[i];
            // childrenNear may return rows up to a pixel outside, so the exact overlap decides. A
            // row that only touches the viewport's edge has an overlap of zero width or height and
            // is skipped.
            const ScreenRect seen = child.rect.resolve(own, scale).intersect(*clip);
            if (seen.width > 0.0f && seen.height > 0.0f) {
                drawObject(child, frame, clip, rows);
            }
        }
    } else {
        for (const auto& child : object.children()) {
            drawObject(*child, frame, clip, rows);
        }
    }
    if (scroll != nullptr) {
        // Without this, siblings drawn later would still be cut to this viewport.
        applyClip(outer);
    }
}

void ScreenRenderer::drawImage(const SceneObject& object, const Image& image, const Frame& frame,
                               const std::optional<ScreenRect>& clip) {
    if (!image.enabled) {
        return;
    }
    Color color = image.color;
    color.a *= image.displayAlpha();
    // Only a button on the same object tints the image; a caption looks further up the tree, in
    // drawLabel.
    if (const auto* button = object.get<Button>()) {
        color = color * (button->interactable ? button->normalColor : button->normalColor * dimmed);
    }
    if (color.a <= 0.0f) {
        return;
    }
    CanvasRect rect = toCanvas(frame.runtime.screenRect(object), frame);
    const float angle = canvasAngle(object);
    // An image without a picture is a plain panel filled with its colour.
    if (!image.picture) {
        canvas_.fillRect(rect, toCanvasColor(color), angle);
        return;
    }
    if (!image.cover) {
        if (image.preserveAspect) {
            rect = fitted(rect, *image.picture, false);
        }
        canvas_.drawPicture(image.picture, rect, toCanvasColor(color), angle, false);
        return;
    }
    // What overflows the rectangle is cut: drawn inside the rectangle and the enclosing clip.
    const ScreenRect own = frame.runtime.screenRect(object);
    canvas_.clip(toCanvas(clip ? clip->intersect(own) : own, frame));
    canvas_.drawPicture(image.picture, fitted(rect, *image.picture, true), toCanvasColor(color),
                        angle, false);
    // Puts the enclosing clip back, or removes the clip when there is none, so that later drawing
    // is not cut to this image.
    canvas_.clip(clip ? std::optional<CanvasRect>(toCanvas(*clip, frame)) : std::nullopt);
}

void ScreenRenderer::drawMapPlane(const SceneObject& object, const Image& image,
                                  const Frame& frame) {
    if (!image.enabled || !image.picture || frame.mapCamera == nullptr) {
        return;
    }
    Color color = image.color;
    color.a *= image.displayAlpha();
    if (color.a <= 0.0f) {
        return;
    }
    // The picture's top edge lies along the plane's local +z side, its left edge along -x.
    const Vec2 half = object.get<PlaneCollider>()->size * 0.5f;
    const Vec2 screen = frame.runtime.screenSize();
    Vec2 corners[3];
    const Vec3 local[3] = {
        {-half.x, 0.0f, half.y}, {half.x, 0.0f, half.y}, {-half.x, 0.0f, -half.y}};
    for (int i = 0; i < 3; ++i) {
        const auto p = frame.mapCamera->worldToScreen(object.transformPoint(local[i]), screen);
        // One corner that cannot be projected drops the whole map for this frame.
        if (!p) {
            return;
        }
        corners[i] = toCanvas(Vec2{p->x, p->y}, frame);
    }
    const Vec2 top = corners[1] - corners[0];  // top left to top right
    const Vec2 side = corners[2] - corners[0]; // top left to bottom left
    // The midpoint of the diagonal from top right to bottom left, which spares projecting the
    // fourth corner. Only the side lengths and the direction of the top edge are kept, so a skewed
    // plane would still be drawn as a rectangle.
    const Vec2 centre = (corners[1] + corners[2]) * 0.5f;
    const float w = length(top);
    const float h = length(side);
    const float angle = std::atan2(top.y, top.x) * degreesPerRadian;
    // The sign of the cross product tells a mirrored picture. With y down, a top edge of (1, 0)
    // and a side of (0, 1) give 1, not flipped; a side of (0, -1) gives -1, flipped.
    const bool flipped = top.x * side.y - top.y * side.x < 0.0f;
    canvas_.drawPicture(image.picture, {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h},
                        toCanvasColor(color), angle, flipped);
}

void ScreenRenderer::drawLabel(const SceneObject& object, const Label& label, const Frame& frame) {
    Color color = label.color;
    color.a *= label.displayAlpha();
    // The caption of a button that cannot be pressed is dimmed with it.
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* button = o->get<Button>()) {
            color = button->interactable ? color : color * dimmed;
            break;
        }
    }
    if (label.text.empty() || color.a <= 0.0f) {
        return;
    }
    TextStyle style;
    // Font sizes go from reference to screen to canvas pixels: 20 at a UI scale of 2, on a canvas
    // half as high as the screen, gives 20.
    style.size = label.fontSize * frame.runtime.uiScale() * canvasScale(frame);
    style.bold = label.bold;
    style.wrap = label.wrap;
    style.alignX = alignFraction(label.align);
    style.alignY = alignFraction(label.valign);
    canvas_.drawText(label.text, style, toCanvas(frame.runtime.screenRect(object), frame),
                     toCanvasColor(color), canvasAngle(object));
}

void ScreenRenderer::drawLabel3D(const SceneObject& object, const Label3D& label,
                                 const Frame& frame) {
    if (label.text.empty() || label.color.a <= 0.0f || frame.skyCamera == nullptr) {
        return;
    }
    const auto p = frame.skyCamera->worldToScreen(object.position(), frame.runtime.screenSize());
    if (!p) {
        return;
    }
    TextStyle style;
    // The size falls with the projected point's z, so a label twice as far along it is half as
    // large. A font size of 2 at z 10 gives 20 before the two scales.
    style.size = label.fontSize * 100.0f / p->z * frame.runtime.uiScale() * canvasScale(frame);
    style.wrap = false;
    style.alignX = 0.5f;
    style.alignY = 0.5f;
    const Vec2 at = toCanvas(Vec2{p->x, p->y}, frame);
    // A plated label is only collected here, because its place depends on the others in its group.
    // Without an area of its own it may use the whole canvas.
    if (label.plate.a > 0.0f) {
        const CanvasRect area = label.area != nullptr
                                    ? toCanvas(frame.runtime.screenRect(*label.area), frame)
                                    : CanvasRect{0.0f, 0.0f, static_cast<float>(canvas_.width()),
                                                 static_cast<float>(canvas_.height())};
        plated_.push_back({{{at.x, at.y}, style.size, utf8Length(label.text), label.priority, area},
                           label.text,
                           style,
                           toCanvasColor(label.color),
                           toCanvasColor(label.plate)});
        return;
    }
    if (!mayMeetCanvas(label.text, style.size, at)) {
        return; // not rasterised: a label close to the camera is large, and may be far off
    }
    if (label.shadow.a > 0.0f) {
        // At least one pixel, so that small text keeps a visible shadow: size 5 gives 0.3, raised
        // to 1, and size 50 gives 3. The shadow is recorded first so that the text covers it.
        const float offset = std::max(1.0f, std::round(style.size * shadowOffset));
        canvas_.drawText(label.text, style, {at.x + offset, at.y + offset, 0.0f, 0.0f},
                         toCanvasColor(label.shadow), 0.0f);
    }
    // The rectangle has no size, so with both alignments at 0.5 the text is centred on the point.
    canvas_.drawText(label.text, style, {at.x, at.y, 0.0f, 0.0f}, toCanvasColor(label.color), 0.0f);
}

void ScreenRenderer::drawPlates() {
    std::vector<LabelPlates::Candidate> candidates;
    candidates.reserve(plated_.size());
    for (const PlatedLabel& l : plated_) {
        candidates.push_back(l.candidate);
    }
    // The result is matched to plated_ by index, so both must keep the same order.
    const std::vector<CanvasRect> plates = LabelPlates::place(candidates);
    for (std::size_t i = 0; i < plated_.size(); ++i) {
        const CanvasRect& r = plates[i];
        // A rectangle without width means the label is left out of this frame.
        if (r.width <= 0.0f) {
            continue;
        }
        canvas_.fillRect(r, plated_[i].plate, 0.0f);
        // The text is centred on the plate as laid out, not on the label's own projected point.
        canvas_.drawText(plated_[i].text, plated_[i].style,
                         {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f, 0.0f},
                         plated_[i].color, 0.0f);
    }
    // Emptied so that no label is drawn twice and no view of a label's text is kept into the next
    // frame.
    plated_.clear();
}

void ScreenRenderer::drawShapes(const SceneObject& object, const Shapes& shapes,
                                const Frame& frame) {
    const ScreenRect rect = frame.runtime.screenRect(object);
    const Vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    const float scale = frame.runtime.uiScale();
    // Widths and radii need both scales here, while points get the canvas scale from toCanvas.
    const float pixels = scale * canvasScale(frame);
    const auto at = [&](Vec2 p) {
        const Vec2 c = toCanvas(centre + p * scale, frame);
        return CanvasPoint{c.x, c.y};
    };
    std::vector<CanvasPoint> points;
    for (const Shapes::Shape& shape : shapes.shapes()) {
        const CanvasColor color = toCanvasColor(shape.color);
        // Tests the rounded byte, so an alpha of 0.001 is skipped too. Shapes without points must
        // not get past this, as discs and rings read the first one.
        if (color.a == 0 || shape.points.empty()) {
            continue;
        }
        switch (shape.kind) {
        case Shapes::Shape::Kind::Line:
            points.clear();
            for (const Vec2 p : shape.points) {
                points.push_back(at(p));
            }
            canvas_.strokePath(points, shape.closed, shape.width * pixels, color);
            break;
        case Shapes::Shape::Kind::Disc:
            canvas_.fillCircle(at(shape.points.front()), shape.radius * pixels, color);
            break;
        case Shapes::Shape::Kind::Ring: {
            // About four canvas pixels a side.
            const float radius = shape.radius * pixels;
            // A radius of 100 has a circumference of about 628 and gets 158 sides. A radius of 10
            // would get 16 and is raised to 24; a radius of 300 would get 472 and is held at 360.
            const int sides = std::clamp(
                static_cast<int>(std::ceil(2.0f * std::numbers::pi_v<float> * radius / 4.0f)), 24,
                360);
            const CanvasPoint c = at(shape.points.front());
            points.clear();
            for (int i = 0; i < sides; ++i) {
                const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                static_cast<float>(sides);
                points.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t)});
            }
            // Drawn as a closed path, which is why the loop stops before repeating the first
            // point.
            canvas_.strokePath(points, true, shape.width * pixels, color);
            break;
        }
        }
    }
}

bool ScreenRenderer::mayMeetCanvas(std::string_view text, float size, Vec2 centre) const {
    // At most an em a character across and one and a half a line down, whatever the font: a
    // bound of the laid-out text, and of its shadow, which lies a fraction of an em away.
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    // Counts the whole text as if it were one line, so several lines only widen the bound. Two
    // characters at size 20 give a half width of 30: centred at x -30 the label is kept, at -31 it
    // is dropped.
    const float halfWidth = size * (static_cast<float>(utf8Length(text)) + 1.0f) * 0.5f;
    const float halfHeight = size * (1.5f * lines + 1.0f) * 0.5f;
    return centre.x + halfWidth >= 0.0f &&
           centre.x - halfWidth <= static_cast<float>(canvas_.width()) &&
           centre.y + halfHeight >= 0.0f &&
           centre.y - halfHeight <= static_cast<float>(canvas_.height());
}

Vec2 ScreenRenderer::toCanvas(Vec2 point, const Frame& frame) const {
    const Vec2 screen = frame.runtime.screenSize();
    const float sx = static_cast<float>(canvas_.width()) / screen.x;
    const float sy = static_cast<float>(canvas_.height()) / screen.y;
    // With a screen of 1080 by 1920 and a canvas of 540 by 960, the point (100, 1900) becomes (50,
    // 10).
    return {point.x * sx, (screen.y - point.y) * sy};
}

CanvasRect ScreenRenderer::toCanvas(const ScreenRect& rect, const Frame& frame) const {
    // The upper edge on screen is y plus height, and the flip makes it the canvas rectangle's y,
    // so width and height stay positive.
    const Vec2 topLeft = toCanvas(Vec2{rect.x, rect.y + rect.height}, frame);
    const Vec2 bottomRight = toCanvas(Vec2{rect.x + rect.width, rect.y}, frame);
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// Text sizes, strokes and radii follow the vertical ratio alone, whereas positions scale
// separately in x and y. The two agree when canvas and screen have the same aspect.
float ScreenRenderer::canvasScale(const Frame& frame) const {
    return static_cast<float>(canvas_.height()) / frame.runtime.screenSize().y;
}

} // namespace dovrel
