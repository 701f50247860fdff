#include "app/ApplicationTones.hpp"

#include "platform/Audio.hpp"

#include <string>

namespace dovrel {

namespace {
// The same pitch for both, so the beeps run together into the tone as the heading closes in.
constexpr float pitch = 880.0f;
// Shorter than the closest spacing of the beeps (0.26 s), so two beeps never touch.
constexpr Tone beepTone{pitch, 0.08f, 0.6f};
// A quarter second holds a whole number of periods, so the loop has no seam; a little softer
// than the beeps, as a held tone sounds louder.
constexpr Tone continuousTone{pitch, 0.25f, 0.45f};
} // namespace

void ApplicationTones::define(Audio& audio) {
    audio.defineTone(std::string(beep), beepTone);
    audio.defineTone(std::string(continuous), continuousTone);
}

} // namespace dovrel
