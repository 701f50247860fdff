#pragma once

#include "runtime/Task.hpp"

#include <functional>

namespace dovrel {

class SoundPlayer;

// The sound of the guides that close in on a target (the compass guide, the dish tilt): beeps
// whose spacing shrinks with the error, and a continuous tone once on target.
class GuidanceBeeps {
public:
    GuidanceBeeps() = delete;

    static constexpr float onTarget = 0.01f;        // spacing term below which the tone sounds
    static constexpr float shortestSpacing = 0.26f; // seconds between passes when on target

    // The spacing term of an error: |sin(error / 2)|, 0 on target, 1 opposite. degrees in.
    static float term(float errorDegrees);

    // One pass at once, then one every term + 0.26 s (term as it stands after the pass): the
    // continuous tone while term is below 0.01 (an error under about 1.15°), else the tone
    // stopped and one beep. Ends when keepGoing() is false. While silent() is true a pass stops
    // the tone, plays nothing and looks again in the next frame. term, beep and tone belong to
    // the task's owner and outlive the task.
    static Task run(const float& term, SoundPlayer& beep, SoundPlayer& tone,
                    std::function<bool()> keepGoing, std::function<bool()> silent);
};

} // namespace dovrel
