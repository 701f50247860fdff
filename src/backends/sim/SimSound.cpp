#include "backends/sim/SimSound.hpp"

#include <utility>

namespace dovrel {

SimSound::SimSound(std::shared_ptr<SimSoundRecord> record, const SimClock& clock,
                   float oneShotSeconds)
    : record_(std::move(record)), clock_(clock), oneShotSeconds_(oneShotSeconds) {}

void SimSound::play(bool loop) {
    ++record_->playCount;
    record_->started = true;
    record_->looping = loop;
    record_->endsAt = clock_.now() + static_cast<double>(oneShotSeconds_);
}

void SimSound::stop() {
    ++record_->stopCount;
    record_->started = false;
}

bool SimSound::isPlaying() const {
    return record_->playingAt(clock_.now());
}

} // namespace dovrel
