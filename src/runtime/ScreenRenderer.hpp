#pragma once

#include "platform/Canvas.hpp"
#include "runtime/Color.hpp"
#include "runtime/DrawList.hpp"
#include "runtime/LabelPlates.hpp"
#include "runtime/Runtime.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dovrel {

class Image;
class Label;
class Label3D;
class Shapes;
class ScrollArea;

// Draws the loaded screen on a canvas in tree order (later siblings over earlier, children over
// their parent): images and panels in their rectangles, labels, the map plane through the
// orthographic camera, 3D labels through the perspective camera, and shapes (lines, discs and
// rings) smoothed by the canvas. The runtime's screen
// pixels (origin bottom left) become canvas pixels (origin top left) here and nowhere else.
//
// A frame is drawn only when it differs from the last one drawn (an opacity, a position, a text,
// a picture or its pixels, the canvas size): a still screen costs no drawing. On a canvas that
// keeps its pixels (a window's), a frame is drawn only inside the rectangle where it changed
// (DrawList::changedArea): an animated picture costs its own area. What an opaque
// full-canvas panel covers is not drawn, nor the rows of a scroll area's content that lie
// outside its viewport (a row draws inside its own rectangle).
class ScreenRenderer final : public FrameRenderer {
public:
    explicit ScreenRenderer(Canvas& canvas) : output_(canvas) {}

    void render(const Runtime& runtime) override;
    // The next frame is drawn even if it is the same, as when the window's pixels were lost.
    void invalidate() { invalid_ = true; }
    // Frames drawn on the canvas so far.
    std::size_t framesDrawn() const { return framesDrawn_; }

    // Multiplies a button's normal colour when it is not interactable.
    static constexpr Color dimmed{0.78f, 0.78f, 0.78f, 0.5f};

private:
    struct Frame {
        const Runtime& runtime;
        const ViewCamera* mapCamera = nullptr;
        const ViewCamera* skyCamera = nullptr;
    };

    // The scroll area being drawn: its content's children are drawn only where they meet the
    // clip.
    struct Rows {
        const SceneObject* content = nullptr;
        const ScrollArea* area = nullptr;
    };
    void drawObject(const SceneObject& object, const Frame& frame, std::optional<ScreenRect> clip,
                    Rows rows);
    // Collects the cameras of the shown objects, in tree order.
    void findCameras(const SceneObject& object);
    // clip: the enclosing scroll area's viewport, if any.
    void drawImage(const SceneObject& object, const Image& image, const Frame& frame,
                   const std::optional<ScreenRect>& clip);
    void drawMapPlane(const SceneObject& object, const Image& image, const Frame& frame);
    void drawLabel(const SceneObject& object, const Label& label, const Frame& frame);
    void drawLabel3D(const SceneObject& object, const Label3D& label, const Frame& frame);
    void drawShapes(const SceneObject& object, const Shapes& shapes, const Frame& frame);
    // Draws the plated 3D labels collected since the last 2D drawing, laid out together
    // (LabelPlates), so that what is drawn after them in tree order still covers them.
    void drawPlates();

    // Whether a text of that size centred there may show on the canvas.
    bool mayMeetCanvas(std::string_view text, float size, Vec2 centre) const;
    // Screen pixels (origin bottom left) to canvas pixels (origin top left).
    Vec2 toCanvas(Vec2 point, const Frame& frame) const;
    CanvasRect toCanvas(const ScreenRect& rect, const Frame& frame) const;
    float canvasScale(const Frame& frame) const;

    Canvas& output_;
    DrawList canvas_; // this frame's calls, drawn on the output when they changed
    DrawList shown_;  // the calls of the frame last drawn
    std::vector<const ViewCamera*> cameras_; // of the tree at camerasRevision_
    std::uint64_t camerasRevision_ = 0;      // no scene's: revisions start at 1
    bool invalid_ = true;
    std::size_t framesDrawn_ = 0;

    struct PlatedLabel {
        LabelPlates::Candidate candidate;
        std::string_view text; // the label's, which outlives the frame's drawing
        TextStyle style;
        CanvasColor color;
        CanvasColor plate;
    };
    std::vector<PlatedLabel> plated_;
};

} // namespace dovrel
