#pragma once

#include "backends/phone/PhonePose.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "platform/Camera.hpp"

#include <vector>

namespace dovrel {

class SimCameraFeed;

// One back camera, or none when switched absent. Feeds it opened are refreshed by update(),
// which the phone calls once a frame after moving its clock.
class SimCamera final : public Camera {
public:
    static constexpr const char* backCameraName = "Back Camera";

    // pose: the phone's pose model, which outlives this camera.
    explicit SimCamera(const PhonePose& pose) : pose_(pose) {}

    void setPresent(bool present) { present_ = present; }
    // The sun and the moon its pictures show; none until set.
    void setSkyBodies(const SimSkyBodies& bodies) { bodies_ = bodies; }
    const SimSkyBodies& skyBodies() const { return bodies_; }
    bool present() const { return present_; }
    void update();

    std::vector<std::string> devices() const override;
    // Null when the camera is absent or the name is not one of devices(). Sizes below 1 become 1.
    std::unique_ptr<CameraFeed> open(const std::string& device, int width, int height) override;
    // simCameraFieldOfView for the back camera while it is present.
    std::optional<float> fieldOfView(const std::string& device) const override;
    bool permissionRefused() const override { return false; }

private:
    friend class SimCameraFeed;
    void attach(SimCameraFeed& feed) { feeds_.push_back(&feed); }
    void detach(SimCameraFeed& feed);

    const PhonePose& pose_;
    bool present_ = true;
    SimSkyBodies bodies_;
    std::vector<SimCameraFeed*> feeds_;
};

} // namespace dovrel
