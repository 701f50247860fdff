#pragma once

#include "platform/Audio.hpp"

#include <cstddef>
#include <map>
#include <vector>

namespace dovrel {

// Mixes generated tones into mono samples from -1 to 1, for an audio device to play. Each tone's
// samples are generated once, when it is added. Every play starts at gain 0 and rises over
// rampSeconds; a stop, a restart, and the end of a one-shot fade it to 0 over the same time
// before it is dropped. No play starts or ends with a jump in the wave, so none clicks.
// Not thread-safe: the caller serialises mix() and the calls that change what plays.
class ToneMixer {
public:
    static constexpr float rampSeconds = 0.005f;

    // sampleRate: samples a second of the output, above 0.
    explicit ToneMixer(int sampleRate);

    // Generates the tone's samples; the id plays it. A tone holds a whole number of periods (its
    // frequency is nudged to fit), so a looping play has no seam.
    int addTone(const Tone& tone);
    // A sound of a tone: at most one play at a time (a new one fades the last one out).
    int addSound(int tone);
    // Fades the sound's play out and forgets the sound.
    void removeSound(int sound);

    void play(int sound, bool loop);
    void stop(int sound);
    // Playing and not fading out.
    bool isPlaying(int sound) const;

    // Writes the next count samples.
    void mix(float* out, std::size_t count);
    int sampleRate() const { return sampleRate_; }

private:
    struct Voice {
        int sound = 0;
        int tone = 0;
        std::size_t position = 0;
        bool loop = false;
        float gain = 0.0f;
        bool fading = false; // towards 0, then dropped
    };
    // The sound's play that is not fading out, or null.
    Voice* current(int sound);
    const Voice* current(int sound) const;

    int sampleRate_;
    std::size_t rampSamples_;
    float rampStep_; // gain change per sample
    std::vector<std::vector<float>> tones_;
    std::map<int, int> sounds_; // sound id -> tone id
    int nextSound_ = 0;
    std::vector<Voice> voices_;
};

} // namespace dovrel
