/*
 * Records a frame's canvas calls as values, compares two recordings and plays one back on another
 * canvas. reset must come before a frame's calls, since it empties the list and sets the size that
 * the coverage test in fillRect relies on. Each call then appends one entry in drawing order,
 * except an opaque fill over the whole canvas, which replaces everything before it. All kinds
 * share one struct and leave the members they do not use as constructed, so the comparison can go
 * through every member without looking at the kind.
 */
#include "runtime/DrawList.hpp"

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
    clipped_ = false;
}

void DrawList::clip(std::optional<CanvasRect> rect) {
    Call call;
    // Removing a clip is recorded as a call of its own with a default rectangle, so two removals
    // compare equal.
    call.kind = rect ? Call::Kind::Clip : Call::Kind::Unclip;
    call.rect = rect.value_or(CanvasRect{});
    calls_.push_back(std::move(call));
    clipped_ = rect.has_value();
}

void DrawList::fillRect(const CanvasRect& rect, CanvasColor color, float angle) {
    // Each condition protects the dropping of earlier calls: a translucent fill lets them show
    // through, a turned one may leave corners bare, and a clipped one reaches only part of the
    // canvas. On a 100 by 50 canvas, a rectangle at (-5, 0) of 110 by 50 passes, as -5 + 110 = 105
    // reaches past 100 and 0 + 50 reaches 50.
    if (color.a == 255 && angle == 0.0f && !clipped_ && rect.x <= 0.0f && rect.y <= 0.0f &&
        rect.x + rect.width >= static_cast<float>(width_) &&
        rect.y + rect.height >= static_cast<float>(height_)) {
        clear_ = color;
        // Earlier clip and unclip calls go too; no clip is in force here, so none is lost for the
        // calls that follow.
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
    // Copied now because the picture's own revision can move on before the frames are compared.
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
    // The characters are copied, so the list does not depend on the caller's text after the call.
    call.text = text;
    call.style = style;
    calls_.push_back(std::move(call));
}

void DrawList::strokePath(std::span<const CanvasPoint> points, bool closed, float width,
                          CanvasColor color) {
    Call call;
    // The tag alone tells replay which members to read.
    call.kind = Call::Kind::Path;
    // Copied for the same reason as text: a span does not own its points.
    call.points.assign(points.begin(), points.end());
    call.closed = closed;
    call.size = width;
    call.color = color;
    calls_.push_back(std::move(call));
}

void DrawList::fillCircle(CanvasPoint centre, float radius, CanvasColor color) {
    Call call;
    call.kind = Call::Kind::Circle;
    // Exactly one point is stored, which is what lets replay take front() without a check.
    call.points = {centre};
    call.size = radius;
    call.color = color;
    calls_.push_back(std::move(call));
}

void DrawList::replay(Canvas& canvas) const {
    canvas.begin(clear_);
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
            // lock gives a null pointer once the picture has been freed, and the canvas receives
            // that null.
            canvas.drawPicture(c.picture.lock(), c.rect, c.color, c.angle, c.flipped);
            break;
        case Call::Kind::Text:
            canvas.drawText(c.text, c.style, c.rect, c.color, c.angle);
            break;
        case Call::Kind::Path:
            canvas.strokePath(c.points, c.closed, c.size, c.color);
            break;
        case Call::Kind::Circle:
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
    // owner_before orders by control block, so when neither comes first both share one. Two
    // pointers that never held a picture also match, which lets calls without pictures compare
    // equal.
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

bool DrawList::same(const Call& a, const Call& b) {
    // New pixels in the same picture keep its control block, so the revision is what tells those
    // two calls apart.
    return a.kind == b.kind && equal(a.rect, b.rect) && equal(a.color, b.color) &&
           equal(a.angle, b.angle) && a.flipped == b.flipped && samePicture(a.picture, b.picture) &&
           a.revision == b.revision && a.text == b.text && equal(a.style, b.style) &&
           equal(a.points, b.points) && a.closed == b.closed && equal(a.size, b.size);
}

bool DrawList::sameAs(const DrawList& other) const {
    // The equal counts checked here also keep the index below valid in both lists.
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

} // namespace dovrel
