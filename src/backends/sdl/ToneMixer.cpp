/*
 * Adds up looping and one-shot tones into clamped mono samples. addTone stores one wave, addSound
 * ties an id to it, and play adds a voice that walks through the wave. stop only marks a voice as
 * fading; mix moves the gains, one step a sample, and drops finished voices. A fade therefore
 * advances only while mix is called.
 */
#include "backends/sdl/ToneMixer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dovrel {

// At 48000 samples a second a ramp is 240 samples and a step 1/240; the floor of 1 keeps the
// division defined at very low rates.
ToneMixer::ToneMixer(int sampleRate)
    : sampleRate_(sampleRate),
      rampSamples_(std::max<std::size_t>(
          1, static_cast<std::size_t>(std::lround(rampSeconds * static_cast<float>(sampleRate))))),
      rampStep_(1.0f / static_cast<float>(rampSamples_)) {}

int ToneMixer::addTone(const Tone& tone) {
    const double rate = static_cast<double>(sampleRate_);
    // At least two ramps long, so a one-shot can fade in and out.
    const std::size_t count =
        std::max(2 * rampSamples_,
                 static_cast<std::size_t>(std::lround(static_cast<double>(tone.seconds) * rate)));
    // 443 Hz for 0.1 s at 48000 is 44.3 periods over 4800 samples, rounded to 44, so it sounds at
    // 440 Hz.
    const double periods = std::max(
        1.0, std::round(static_cast<double>(tone.frequency) * static_cast<double>(count) / rate));
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double phase =
            2.0 * std::numbers::pi * periods * static_cast<double>(i) / static_cast<double>(count);
        samples[i] = tone.volume * static_cast<float>(std::sin(phase));
    }
    tones_.push_back(std::move(samples));
    return static_cast<int>(tones_.size()) - 1;
}

// tone must come from addTone, as mix indexes with it unchecked. Ids are not reused, so a fading
// voice cannot pass for a newer sound's.
int ToneMixer::addSound(int tone) {
    sounds_[nextSound_] = tone;
    return nextSound_++;
}

void ToneMixer::removeSound(int sound) {
    stop(sound);
    sounds_.erase(sound);
}

ToneMixer::Voice* ToneMixer::current(int sound) {
    for (Voice& v : voices_) {
        if (v.sound == sound && !v.fading) {
            return &v;
        }
    }
    return nullptr;
}

const ToneMixer::Voice* ToneMixer::current(int sound) const {
    return const_cast<ToneMixer*>(this)->current(sound);
}

void ToneMixer::play(int sound, bool loop) {
    const auto tone = sounds_.find(sound);
    if (tone == sounds_.end()) {
        return;
    }
    // Comes before the push, as afterwards it would fade the new voice whenever the sound had no
    // other.
    stop(sound);
    voices_.push_back({sound, tone->second, 0, loop, 0.0f, false});
}

void ToneMixer::stop(int sound) {
    if (Voice* v = current(sound)) {
        v->fading = true;
    }
}

bool ToneMixer::isPlaying(int sound) const {
    return current(sound) != nullptr;
}

void ToneMixer::mix(float* out, std::size_t count) {
    std::fill(out, out + count, 0.0f);
    for (Voice& v : voices_) {
        const std::vector<float>& samples = tones_[static_cast<std::size_t>(v.tone)];
        for (std::size_t i = 0; i < count; ++i) {
            if (v.position >= samples.size()) {
                if (!v.loop) {
                    break;
                }
                v.position = 0;
            }
            // A one-shot fades out over its last ramp, to end at 0 with its last sample.
            if (!v.loop && samples.size() - v.position <= rampSamples_) {
                // With 240 samples left the cap is 1 and with one left it is 1/240, which the step
                // below takes to 0.
                v.fading = true;
                v.gain =
                    std::min(v.gain, static_cast<float>(samples.size() - v.position) * rampStep_);
            }
            if (v.fading) {
                v.gain = std::max(0.0f, v.gain - rampStep_);
            } else {
                v.gain = std::min(1.0f, v.gain + rampStep_);
            }
            out[i] += samples[v.position] * v.gain;
            ++v.position;
            if (v.fading && v.gain <= 0.0f) {
                // Marks the voice as finished for the erase below, which would otherwise keep a
                // looping one.
                v.position = samples.size();
                v.loop = false;
                break;
            }
        }
    }
    std::erase_if(voices_, [this](const Voice& v) {
        return !v.loop && v.position >= tones_[static_cast<std::size_t>(v.tone)].size();
    });
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

} // namespace dovrel
