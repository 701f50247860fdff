#pragma once

#include "backends/sim/SimClock.hpp"
#include "backends/sim/SimSound.hpp"
#include "platform/Audio.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace dovrel {

// Loads silent sounds and keeps a record of each, in load order, for tests and scenarios.
class SimAudio final : public Audio {
public:
    static constexpr float defaultOneShotSeconds = 0.2f;

    // clock: the phone's clock, which outlives this service and its sounds.
    explicit SimAudio(const SimClock& clock) : clock_(clock) {}

    // Length of one-shots loaded from now on, seconds.
    void setOneShotSeconds(float seconds) { oneShotSeconds_ = seconds; }

    std::unique_ptr<Sound> load(const std::string& path) override;

    const std::vector<std::shared_ptr<const SimSoundRecord>>& records() const { return records_; }
    // Plays of every sound loaded from path.
    int playCount(std::string_view path) const;

private:
    const SimClock& clock_;
    float oneShotSeconds_ = defaultOneShotSeconds;
    std::vector<std::shared_ptr<const SimSoundRecord>> records_;
};

} // namespace dovrel
