#pragma once

#include "platform/Camera.hpp"

#include <filesystem>
#include <vector>

namespace dovrel {

class V4l2Feed;

// The Video4Linux2 capture devices of a folder (/dev on a real system) as the device's cameras:
// "video0" before "video2", those that capture frames by streaming only. Feeds it opened are
// refreshed by update(), once a frame from the platform pump; a feed must be destroyed before
// its camera.
class V4l2Camera final : public Camera {
public:
    explicit V4l2Camera(std::filesystem::path folder = "/dev");
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    // Takes the latest frame of every playing feed.
    void update();

    // Paths of the capture devices, in the order of their numbers; looked up once.
    std::vector<std::string> devices() const override { return devices_; }
    // Null when the device cannot be opened or set to stream RGB frames.
    std::unique_ptr<CameraFeed> open(const std::string& device, int width, int height) override;
    // Nothing: a capture device does not report its lens.
    std::optional<float> fieldOfView(const std::string&) const override { return std::nullopt; }
    bool permissionRefused() const override { return false; }

private:
    friend class V4l2Feed;
    void detach(V4l2Feed& feed);

    std::vector<std::string> devices_;
    std::vector<V4l2Feed*> feeds_;
};

} // namespace dovrel
