#pragma once

#include <optional>

namespace dovrel {

// The plumb line's two readings: one face of a mast proves only one axis, so once the first face
// has stood vertical for a moment the user is asked to check the face at 90°; that one is read
// once the phone has been moved (the readout left vertical) and stands vertical again. Fed every
// frame the smoothed readout and the one of this frame's reading alone, so that neither the
// smoothing's start from 0 nor a phone being moved reads as vertical.
class PlumbSides {
public:
    enum class Stage { FirstSide, SecondSide, Done };

    static constexpr float vertical = 0.2f;      // degrees: a readout this close to 0 is vertical
    static constexpr float leaveVertical = 0.3f; // degrees: beyond this it is vertical no more
    static constexpr float holdSeconds = 1.0f;   // vertical this long reads the side

    // One frame: the readouts in degrees and the frame time. True when the success cue sounds:
    // the readout has just become vertical, or the second side has just been read.
    bool update(float smoothed, float instant, float seconds);

    bool isVertical() const { return vertical_; }
    Stage stage() const { return stage_; }
    // Asked for the second face, and the phone not moved there yet.
    bool movingToSecondSide() const { return stage_ == Stage::SecondSide && !moved_; }
    const std::optional<float>& firstReading() const { return first_; }
    const std::optional<float>& secondReading() const { return second_; }

private:
    Stage stage_ = Stage::FirstSide;
    bool vertical_ = false;
    bool moved_ = false; // the readout left vertical since the second side was asked for
    float held_ = 0.0f;  // seconds vertical without a break
    std::optional<float> first_;
    std::optional<float> second_;
};

} // namespace dovrel
