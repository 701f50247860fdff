#pragma once

#include "backends/sim/SimClock.hpp"
#include "platform/Audio.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace dovrel {

// What happened to one loaded sound; shared between the sound and the audio service that lists it.
struct SimSoundRecord {
    // One play, in clock seconds: from its start until it ended, was stopped or restarted; a
    // loop not stopped yet lasts for ever.
    struct Span {
        double from = 0.0;
        double to = std::numeric_limits<double>::infinity();
    };

    std::string path;
    int playCount = 0;
    int stopCount = 0;
    bool started = false; // played and not stopped since
    bool looping = false;
    double endsAt = 0.0;     // clock time a one-shot ends
    std::vector<Span> plays; // every play, oldest first

    bool playingAt(double now) const { return started && (looping || now < endsAt); }
    // Whether a play sounded at some moment of [from, to]: it started by to and lasted past from.
    bool soundedDuring(double from, double to) const;
};

// A sound that plays silently: a loop plays until stopped, a one-shot for a set duration on the
// phone's clock. Playing again restarts it; destroying it stops it, as a player that goes away
// with its screen falls silent.
class SimSound final : public Sound {
public:
    // clock: the phone's clock, which outlives this sound. oneShotSeconds: length of a one-shot.
    SimSound(std::shared_ptr<SimSoundRecord> record, const SimClock& clock, float oneShotSeconds);
    SimSound(const SimSound&) = delete;
    SimSound& operator=(const SimSound&) = delete;
    ~SimSound() override;

    void play(bool loop) override;
    void stop() override;
    bool isPlaying() const override;

private:
    // Ends the current play now, if it still sounds.
    void cut();

    std::shared_ptr<SimSoundRecord> record_;
    const SimClock& clock_;
    float oneShotSeconds_;
};

} // namespace dovrel
