#pragma once

#include "platform/Canvas.hpp"
#include "runtime/Color.hpp"
#include "runtime/Runtime.hpp"

#include <optional>

namespace dovrel {

class Image;
class Label;
class Label3D;

// Draws the loaded screen on a canvas in tree order (later siblings over earlier, children over
// their parent): images and panels in their rectangles, labels, the map plane through the
// orthographic camera and 3D labels through the perspective camera. The runtime's screen
// pixels (origin bottom left) become canvas pixels (origin top left) here and nowhere else.
class ScreenRenderer final : public FrameRenderer {
public:
    explicit ScreenRenderer(Canvas& canvas) : canvas_(canvas) {}

    void render(const Runtime& runtime) override;

    // Multiplies a button's normal colour when it is not interactable.
    static constexpr Color dimmed{0.78f, 0.78f, 0.78f, 0.5f};

private:
    struct Frame {
        const Runtime& runtime;
        const ViewCamera* mapCamera = nullptr;
        const ViewCamera* skyCamera = nullptr;
    };

    void drawObject(const SceneObject& object, const Frame& frame, std::optional<ScreenRect> clip);
    // clip: the enclosing scroll area's viewport, if any.
    void drawImage(const SceneObject& object, const Image& image, const Frame& frame,
                   const std::optional<ScreenRect>& clip);
    void drawMapPlane(const SceneObject& object, const Image& image, const Frame& frame);
    void drawLabel(const SceneObject& object, const Label& label, const Frame& frame);
    void drawLabel3D(const SceneObject& object, const Label3D& label, const Frame& frame);

    // Screen pixels (origin bottom left) to canvas pixels (origin top left).
    Vec2 toCanvas(Vec2 point, const Frame& frame) const;
    CanvasRect toCanvas(const ScreenRect& rect, const Frame& frame) const;
    float canvasScale(const Frame& frame) const;

    Canvas& canvas_;
};

} // namespace dovrel
