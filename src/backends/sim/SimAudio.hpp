#pragma once

#include "backends/sim/SimClock.hpp"
#include "backends/sim/SimSound.hpp"
#include "platform/Audio.hpp"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace dovrel {

// Loads silent sounds and keeps a record of each, in load order, with every play and when it
// sounded, for tests and scenarios. A defined tone's one-shot lasts the tone's length; any other
// sound's lasts the one-shot length set here.
class SimAudio final : public Audio {
public:
    static constexpr float defaultOneShotSeconds = 0.2f;

    // clock: the phone's clock, which outlives this service and its sounds.
    explicit SimAudio(const SimClock& clock) : clock_(clock) {}

    // Length of one-shots of files loaded from now on, seconds.
    void setOneShotSeconds(float seconds) { oneShotSeconds_ = seconds; }

    std::unique_ptr<Sound> load(const std::string& path) override;
    void defineTone(const std::string& name, const Tone& tone) override;
    bool definesTone(std::string_view name) const override;

    const std::vector<std::shared_ptr<const SimSoundRecord>>& records() const { return records_; }
    // Plays of every sound loaded from path.
    int playCount(std::string_view path) const;
    // Whether a sound loaded from path sounded at some moment of [from, to], clock seconds.
    bool soundedDuring(std::string_view path, double from, double to) const;

private:
    const SimClock& clock_;
    float oneShotSeconds_ = defaultOneShotSeconds;
    std::map<std::string, Tone, std::less<>> tones_;
    std::vector<std::shared_ptr<const SimSoundRecord>> records_;
};

} // namespace dovrel
