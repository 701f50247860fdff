/*
 * Builds the simulated device from the options and the session on top of it, then steps that
 * session's frames for tests that wait on a condition.
 */
#include "FlowSession.hpp"

namespace dovrel::test {

FlowSession::FlowSession(FlowOptions options) {
    SimulatedDevice::Config config;
    config.preferences = options.preferenceFile;
    // A store handed in wins over memoryStore_ even when a file is named; with only a file,
    // preferenceStore keeps its default.
    if (options.store != nullptr || options.preferenceFile.empty()) {
        config.preferenceStore = options.store != nullptr ? options.store : &memoryStore_;
    }
    config.http = options.http;
    config.resources = options.resources;
    device_ = std::make_unique<SimulatedDevice>(config);
    session_ = std::make_unique<AppSession>(*device_, controllers_, options.screenSize, nullptr,
                                            std::move(options.start));
}

int FlowSession::framesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frames = 1; frames <= maxFrames; ++frames) {
        runtime().step();
        if (done()) {
            return frames;
        }
    }
    return -1;
}

} // namespace dovrel::test
