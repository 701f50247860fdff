/*
 * Turns a pointing error into sound: term() maps the error to a number from 0 to 1, and run()
 * reads that number afresh on each pass to choose between tone and beep and to set the wait.
 */
#include "tools/GuidanceBeeps.hpp"

#include "runtime/SoundPlayer.hpp"

#include <cmath>

namespace dovrel {

namespace {
constexpr float degreeToRadian = 0.017453292f;
} // namespace

// Halving the angle makes 180° the maximum, and fabs makes the sign irrelevant. An error of 350°
// gives the same 0.087 as one of 10°, so callers need not wrap it.
float GuidanceBeeps::term(float errorDegrees) {
    return std::fabs(std::sin(errorDegrees * degreeToRadian * 0.5f));
}

Task GuidanceBeeps::run(const float& term, SoundPlayer& beep, SoundPlayer& tone,
                        std::function<bool()> keepGoing, std::function<bool()> silent) {
    while (keepGoing()) {
        if (silent()) {
            if (tone.isPlaying()) {
                tone.stop();
            }
            // Even a zero wait must suspend here, or the loop would spin without letting a frame
            // pass.
            co_await seconds(0.0f);
            continue;
        }
        if (term < onTarget) {
            if (!tone.isPlaying()) {
                tone.play();
            }
        } else {
            if (tone.isPlaying()) {
                tone.stop();
            }
            beep.play();
        }
        co_await seconds(term + shortestSpacing);
    }
}

} // namespace dovrel
