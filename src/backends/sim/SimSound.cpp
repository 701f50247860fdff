/*
 * Keeps a silent sound's history as clock-time spans in the shared record; every play, stop and
 * destruction first cuts the last span.
 */
#include "backends/sim/SimSound.hpp"

#include <algorithm>
#include <utility>

namespace dovrel {

bool SimSoundRecord::soundedDuring(double from, double to) const {
    // A span from 1 to 3 counts for [0, 1] but not for [3, 4].
    return std::any_of(plays.begin(), plays.end(),
                       [&](const Span& s) { return s.from <= to && s.to > from; });
}

SimSound::SimSound(std::shared_ptr<SimSoundRecord> record, const SimClock& clock,
                   float oneShotSeconds)
    : record_(std::move(record)), clock_(clock), oneShotSeconds_(oneShotSeconds) {}

SimSound::~SimSound() {
    cut();
    record_->started = false;
}

void SimSound::cut() {
    if (!record_->plays.empty()) {
        double& to = record_->plays.back().to;
        // The minimum keeps a finished one-shot's own end: played at 0 for 2 seconds and stopped
        // at 5, it still ends at 2.
        to = std::min(to, clock_.now());
    }
}

void SimSound::play(bool loop) {
    // Must precede the push, since cut reaches only the last span.
    cut();
    ++record_->playCount;
    record_->started = true;
    record_->looping = loop;
    record_->endsAt = clock_.now() + static_cast<double>(oneShotSeconds_);
    record_->plays.push_back({clock_.now(), loop ? SimSoundRecord::Span{}.to : record_->endsAt});
}

void SimSound::stop() {
    cut();
    ++record_->stopCount;
    record_->started = false;
}

bool SimSound::isPlaying() const {
    return record_->playingAt(clock_.now());
}

} // namespace dovrel
