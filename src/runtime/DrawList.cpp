/*
 * Records a frame's canvas calls as values, replays them on another canvas and works out where two
 * recorded frames differ. A frame starts with reset; the drawing methods then append to one
 * ordered list, and replay walks it in that order because later calls paint over earlier ones.
 * Both comparisons pair calls by position. For each pair that differs, changedArea joins the
 * bounds of the old and the new call, so that the place a shape left is redrawn as well as the
 * place it went to. No area means the whole canvas must be drawn, while an area of no size means
 * that nothing on it changed.
 */
#include "runtime/DrawList.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {
namespace {

// Equal, or both not a number: a shape that is refused every frame is still the same shape.
bool equal(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool equal(const CanvasRect& a, const CanvasRect& b) {
    return equal(a.x, b.x) && equal(a.y, b.y) && equal(a.width, b.width) &&
           equal(a.height, b.height);
}

bool equal(CanvasColor a, CanvasColor b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool equal(const TextStyle& a, const TextStyle& b) {
    return equal(a.size, b.size) && a.bold == b.bold && a.wrap == b.wrap &&
           equal(a.alignX, b.alignX) && equal(a.alignY, b.alignY);
}

bool equal(const std::vector<CanvasPoint>& a, const std::vector<CanvasPoint>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // The sizes are equal by now, so one index serves both lists.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!equal(a[i].x, b[i].x) || !equal(a[i].y, b[i].y)) {
            return false;
        }
    }
    return true;
}

} // namespace

void DrawList::reset(int width, int height) {
    width_ = width;
    height_ = height;
    clear_ = CanvasColor{};
    calls_.clear();
    // A clip left open by the last frame must not carry over, or a covering fill in this one would
    // not drop the calls under it.
    clipped_ = false;
}

void DrawList::clip(std::optional<CanvasRect> rect) {
    Call call;
    call.kind = rect ? Call::Kind::Clip : Call::Kind::Unclip;
    // Unclip stores a default rectangle, so any two unclips compare equal.
    call.rect = rect.value_or(CanvasRect{});
    calls_.push_back(std::move(call));
    clipped_ = rect.has_value();
}

void DrawList::fillRect(const CanvasRect& rect, CanvasColor color, float angle) {
    // The test is on the whole canvas: at 800 by 600, a fill at x -5 with width 810 reaches 805
    // and covers it across. A turned fill could leave corners bare and a clipped one stops at its
    // clip, so both are recorded as ordinary calls. A coordinate that is not a number fails the
    // comparisons and is recorded too.
    if (color.a == 255 && angle == 0.0f && !clipped_ && rect.x <= 0.0f && rect.y <= 0.0f &&
        rect.x + rect.width >= static_cast<float>(width_) &&
        rect.y + rect.height >= static_cast<float>(height_)) {
        clear_ = color;
        // Dropping the clip calls as well loses nothing, because with clipped_ false no clip is in
        // force here.
        calls_.clear(); // hidden: no call before it can change the frame
        return;
    }
    Call call;
    call.kind = Call::Kind::Fill;
    call.rect = rect;
    call.color = color;
    call.angle = angle;
    calls_.push_back(std::move(call));
}

void DrawList::drawPicture(const PicturePtr& picture, const CanvasRect& rect, CanvasColor tint,
                           float angle, bool flipped) {
    Call call;
    call.kind = Call::Kind::Picture;
    call.rect = rect;
    call.color = tint;
    call.angle = angle;
    call.flipped = flipped;
    call.picture = picture;
    // The revision is taken at recording time, so if the picture's pixels change later, this call
    // still holds the old number and the next frame's call differs from it.
    call.revision = picture ? picture->revision : 0;
    calls_.push_back(std::move(call));
}

void DrawList::drawText(std::string_view text, const TextStyle& style, const CanvasRect& box,
                        CanvasColor color, float angle) {
    Call call;
    call.kind = Call::Kind::Text;
    call.rect = box;
    call.color = color;
    call.angle = angle;
    // Copies the characters, since the view may not outlive this call and the list is replayed and
    // compared later.
    call.text = text;
    call.style = style;
    calls_.push_back(std::move(call));
}

void DrawList::strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                          CanvasColor color) {
    Call call;
    call.kind = Call::Kind::Path;
    // The points are copied for the same reason as a text: the span does not own them.
    call.points.assign(points.begin(), points.end());
    call.closed = closed;
    call.size = width;
    call.color = color;
    calls_.push_back(std::move(call));
}

void DrawList::fillCircle(CanvasPoint centre, float radius, CanvasColor color) {
    Call call;
    call.kind = Call::Kind::Circle;
    call.points = {centre};
    call.size = radius;
    call.color = color;
    calls_.push_back(std::move(call));
}

void DrawList::replay(Canvas& canvas, const std::optional<CanvasRect>& area) const {
    if (area) {
        canvas.beginArea(clear_, *area);
    } else {
        canvas.begin(clear_);
    }
    for (const Call& c : calls_) {
        switch (c.kind) {
        case Call::Kind::Clip:
            canvas.clip(c.rect);
            break;
        case Call::Kind::Unclip:
            canvas.clip(std::nullopt);
            break;
        case Call::Kind::Fill:
            canvas.fillRect(c.rect, c.color, c.angle);
            break;
        case Call::Kind::Picture:
            // The lock gives null when the picture has been freed since it was recorded.
            canvas.drawPicture(c.picture.lock(), c.rect, c.color, c.angle, c.flipped);
            break;
        case Call::Kind::Text:
            canvas.drawText(c.text, c.style, c.rect, c.color, c.angle);
            break;
        case Call::Kind::Path:
            canvas.strokePath(c.points, c.closed, c.size, c.color);
            break;
        case Call::Kind::Circle:
            // There is a point to read because fillCircle stores exactly one.
            canvas.fillCircle(c.points.front(), c.size, c.color);
            break;
        }
    }
    canvas.finish();
}

namespace {

// The same picture object (its control block), whether or not it still lives: one gone is never
// taken for a later picture made at its address.
bool samePicture(const std::weak_ptr<Picture>& a, const std::weak_ptr<Picture>& b) {
    // Neither pointer ordering before the other means they share a control block. Two empty
    // pointers also match, which lets calls without a picture compare equal.
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

// Compares every field whatever the kind: those a kind does not use keep their defaults and so
// match. A field added to Call must be added here too, or a change in it would go unnoticed and
// the old pixels would stay.
bool DrawList::same(const Call& a, const Call& b) {
    return a.kind == b.kind && equal(a.rect, b.rect) && equal(a.color, b.color) &&
           equal(a.angle, b.angle) && a.flipped == b.flipped && samePicture(a.picture, b.picture) &&
           a.revision == b.revision && a.text == b.text && equal(a.style, b.style) &&
           equal(a.points, b.points) && a.closed == b.closed && equal(a.size, b.size);
}

bool DrawList::sameAs(const DrawList& other) const {
    if (width_ != other.width_ || height_ != other.height_ || !equal(clear_, other.clear_) ||
        calls_.size() != other.calls_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (!same(calls_[i], other.calls_[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// Pixels of smoothing and rounding about what a call draws.
constexpr float reachMargin = 2.0f;

CanvasRect around(float x0, float y0, float x1, float y1) {
    // Takes corners and gives a position and size, widened on all four sides: corners (10, 20) and
    // (40, 60) become x 8, y 18, width 34, height 44.
    return {x0 - reachMargin, y0 - reachMargin, x1 - x0 + 2.0f * reachMargin,
            y1 - y0 + 2.0f * reachMargin};
}

// The smallest rectangle around both; an empty one (a call not drawn) adds nothing.
CanvasRect joined(const CanvasRect& a, const CanvasRect& b) {
    if (a.width <= 0.0f || a.height <= 0.0f) {
        return b;
    }
    if (b.width <= 0.0f || b.height <= 0.0f) {
        return a;
    }
    // Spans any space between the two as well: 10 by 10 squares at (0, 0) and (20, 5) give a
    // rectangle 30 wide and 15 high.
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

std::optional<CanvasRect> DrawList::reach(const Call& c) {
    switch (c.kind) {
    case Call::Kind::Fill:
    case Call::Kind::Picture: {
        if (!std::isfinite(c.rect.x) || !std::isfinite(c.rect.y) || !std::isfinite(c.rect.width) ||
            !std::isfinite(c.rect.height) || !std::isfinite(c.angle)) {
            // An empty rectangle adds nothing when joined, whereas no value would force the whole
            // canvas to be redrawn.
            return CanvasRect{}; // not drawn
        }
        if (c.angle == 0.0f) {
            return around(c.rect.x, c.rect.y, c.rect.x + c.rect.width, c.rect.y + c.rect.height);
        }
        // Turned about its centre: within the circle through its corners.
        const float r = 0.5f * std::hypot(c.rect.width, c.rect.height);
        // A 30 by 40 rectangle has a radius of 25, so at any angle it stays within a 50 by 50
        // square about its centre, before the margin.
        const float cx = c.rect.x + c.rect.width * 0.5f;
        const float cy = c.rect.y + c.rect.height * 0.5f;
        return around(cx - r, cy - r, cx + r, cy + r);
    }
    case Call::Kind::Path:
    case Call::Kind::Circle: {
        if (!std::isfinite(c.size) || c.points.empty()) {
            return CanvasRect{};
        }
        float x0 = c.points.front().x;
        float y0 = c.points.front().y;
        float x1 = x0;
        float y1 = y0;
        for (const CanvasPoint& p : c.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return CanvasRect{};
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // A path's mitred corners reach further than half its width out: up to a few widths.
        const float out =
            c.kind == Call::Kind::Circle ? std::fabs(c.size) : 4.0f * std::fabs(c.size);
        return around(x0 - out, y0 - out, x1 + out, y1 + out);
    }
    case Call::Kind::Text:
    case Call::Kind::Clip:
    case Call::Kind::Unclip:
        break;
    }
    return std::nullopt;
}

std::optional<CanvasRect> DrawList::changedArea(const DrawList& before) const {
    // With another clear colour every bare pixel may change, and with another number of calls the
    // positions no longer pair up.
    if (width_ != before.width_ || height_ != before.height_ || !equal(clear_, before.clear_) ||
        calls_.size() != before.calls_.size()) {
        return std::nullopt;
    }
    std::optional<CanvasRect> area;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (same(calls_[i], before.calls_[i])) {
            continue;
        }
        const auto now = reach(calls_[i]);
        const auto then = reach(before.calls_[i]);
        // A text or clip on either side of the pair ends the search, since its effect has no known
        // bounds here.
        if (!now || !then) {
            return std::nullopt;
        }
        const CanvasRect both = joined(*now, *then);
        area = area ? joined(*area, both) : both;
    }
    // No call differed. This answer comes before the half-canvas test, which would turn it into a
    // full redraw on a canvas of zero size.
    if (!area) {
        return CanvasRect{};
    }
    // Inside the canvas, and not worth it past half of it.
    const float x0 = std::max(area->x, 0.0f);
    const float y0 = std::max(area->y, 0.0f);
    const float x1 = std::min(area->x + area->width, static_cast<float>(width_));
    const float y1 = std::min(area->y + area->height, static_cast<float>(height_));
    // A change wholly off the canvas would give a negative size: from 850 to 900 on a width of
    // 800, x1 - x0 is -50, which becomes 0.
    const CanvasRect inside{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    // On 800 by 600, a changed area of 400 by 600 is exactly half and already means a full redraw;
    // 399 by 600 is still returned.
    if (inside.width * inside.height * 2.0f >=
        static_cast<float>(width_) * static_cast<float>(height_)) {
        return std::nullopt;
    }
    return inside;
}

} // namespace dovrel
