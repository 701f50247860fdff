#pragma once

#include "backends/sim/SimClock.hpp"
#include "platform/Audio.hpp"

#include <memory>
#include <string>

namespace dovrel {

// What happened to one loaded sound; shared between the sound and the audio service that lists it.
struct SimSoundRecord {
    std::string path;
    int playCount = 0;
    int stopCount = 0;
    bool started = false; // played and not stopped since
    bool looping = false;
    double endsAt = 0.0; // clock time a one-shot ends

    bool playingAt(double now) const { return started && (looping || now < endsAt); }
};

// A sound that plays silently: a loop plays until stopped, a one-shot for a set duration on the
// phone's clock. Playing again restarts it.
class SimSound final : public Sound {
public:
    // clock: the phone's clock, which outlives this sound. oneShotSeconds: length of a one-shot.
    SimSound(std::shared_ptr<SimSoundRecord> record, const SimClock& clock, float oneShotSeconds);

    void play(bool loop) override;
    void stop() override;
    bool isPlaying() const override;

private:
    std::shared_ptr<SimSoundRecord> record_;
    const SimClock& clock_;
    float oneShotSeconds_;
};

} // namespace dovrel
