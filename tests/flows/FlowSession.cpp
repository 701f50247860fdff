/*
 * Builds a simulated device from the given settings, then the application session that runs on it,
 * and steps that session frame by frame.
 */
#include "FlowSession.hpp"

namespace dovrel::test {

FlowSession::FlowSession(const std::filesystem::path& resources, ProcessStart start,
                         Preferences* store, Http* http) {
    SimulatedDevice::Config config;
    config.preferenceStore = store != nullptr ? store : &memoryStore_;
    config.http = http;
    config.resources = resources;
    device_ = std::make_unique<SimulatedDevice>(config);
    session_ = std::make_unique<AppSession>(*device_, controllers_, Runtime::referenceSize, nullptr,
                                            std::move(start));
}

int FlowSession::framesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frames = 1; frames <= maxFrames; ++frames) {
        // The frame runs before the check, so a condition that already holds still costs one frame
        // and returns 1.
        runtime().step();
        if (done()) {
            return frames;
        }
    }
    return -1;
}

} // namespace dovrel::test
