#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dovrel {

// One loaded sound that can be played and stopped.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(bool loop) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// A sound the application generates instead of reading it from a file: a sine wave.
struct Tone {
    float frequency = 880.0f; // Hz, 20 to 20000
    float seconds = 0.1f;     // length of one play, above 0; a looping play repeats it seamlessly
    float volume = 0.5f;      // 0 to 1
};

class Audio {
public:
    virtual ~Audio() = default;
    // Sound from a defined tone's name, or else from a packaged resource path ("sounds/beep");
    // never null (a missing file is silent).
    virtual std::unique_ptr<Sound> load(const std::string& path) = 0;
    // Generates the tone's samples now, under name; load(name) plays it from then on. A tone
    // fades in and out over a few milliseconds wherever it starts and stops, so it never clicks.
    // Defining a name again replaces the tone for sounds loaded later.
    virtual void defineTone(const std::string& name, const Tone& tone) = 0;
    // Whether name is a defined tone.
    virtual bool definesTone(std::string_view name) const = 0;
};

} // namespace dovrel
