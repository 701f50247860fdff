#include "FlowSession.hpp"

#include <cstdlib>

namespace dovrel::test {

std::filesystem::path FlowSession::packagedResources() {
    const char* root = std::getenv("DOVREL_RESOURCES");
    return root != nullptr ? std::filesystem::path(root) : std::filesystem::path("resources");
}

FlowSession::FlowSession(const std::filesystem::path& resources, ProcessStart start) {
    SimulatedDevice::Config config;
    config.preferences = dir_ / "prefs.sqlite";
    config.resources = resources;
    device_ = std::make_unique<SimulatedDevice>(config);
    session_ = std::make_unique<AppSession>(*device_, controllers_, Runtime::referenceSize, nullptr,
                                            std::move(start));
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
