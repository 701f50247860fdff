#include "backends/sim/SimAudio.hpp"

namespace dovrel {

std::unique_ptr<Sound> SimAudio::load(const std::string& path) {
    auto record = std::make_shared<SimSoundRecord>();
    record->path = path;
    records_.push_back(record);
    return std::make_unique<SimSound>(record, clock_, oneShotSeconds_);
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

} // namespace dovrel
