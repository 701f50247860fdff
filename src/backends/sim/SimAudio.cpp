/*
 * Hands out silent sounds and answers questions about what was played. load shares one new record
 * between the sound and the list, so playCount and soundedDuring can still read it after the sound
 * is gone.
 */
#include "backends/sim/SimAudio.hpp"

namespace dovrel {

std::unique_ptr<Sound> SimAudio::load(const std::string& path) {
    auto record = std::make_shared<SimSoundRecord>();
    record->path = path;
    records_.push_back(record);
    // The tone is looked up once, here, so defineTone must come before load to set the length.
    const auto tone = tones_.find(path);
    return std::make_unique<SimSound>(
        record, clock_, tone != tones_.end() ? tone->second.seconds : oneShotSeconds_);
}

void SimAudio::defineTone(const std::string& name, const Tone& tone) {
    tones_[name] = tone;
}

bool SimAudio::definesTone(std::string_view name) const {
    return tones_.find(name) != tones_.end();
}

int SimAudio::playCount(std::string_view path) const {
    int count = 0;
    for (const auto& record : records_) {
        if (record->path == path) {
            count += record->playCount;
        }
    }
    return count;
}

bool SimAudio::soundedDuring(std::string_view path, double from, double to) const {
    for (const auto& record : records_) {
        if (record->path == path && record->soundedDuring(from, to)) {
            return true;
        }
    }
    return false;
}

} // namespace dovrel
