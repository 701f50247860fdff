/*
 * Hands out feeds of the one simulated back camera and has them repainted. A feed enters itself in
 * feeds_ when built and removes itself when destroyed, so the list holds plain pointers and owns
 * nothing.
 */
#include "backends/sim/SimCamera.hpp"

#include "backends/sim/SimCameraFeed.hpp"
#include "backends/sim/SimSkyPicture.hpp"

#include <algorithm>

namespace dovrel {

void SimCamera::update() {
    for (SimCameraFeed* feed : feeds_) {
        feed->refresh();
    }
}

std::vector<std::string> SimCamera::devices() const {
    if (!present_) {
        return {};
    }
    return {backCameraName};
}

std::unique_ptr<CameraFeed> SimCamera::open(const std::string& device, int width, int height) {
    // Presence is tested only on opening: feeds already open keep refreshing after
    // setPresent(false).
    if (!present_ || device != backCameraName) {
        return nullptr;
    }
    return std::make_unique<SimCameraFeed>(*this, pose_, width, height);
}

std::optional<float> SimCamera::fieldOfView(const std::string& device) const {
    if (!present_ || device != backCameraName) {
        return std::nullopt;
    }
    return simCameraFieldOfView;
}

void SimCamera::detach(SimCameraFeed& feed) {
    std::erase(feeds_, &feed);
}

} // namespace dovrel
