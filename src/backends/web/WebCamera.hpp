#pragma once

#include "platform/Camera.hpp"

namespace dovrel {

// The rear camera through getUserMedia ({facingMode: "environment"} at the size asked for) into
// a hidden video element. The feed's picture stands for that element (WebVideoPictures): the
// canvas draws the video straight onto the page, nothing is copied through memory, and the
// picture's size and revision follow the video's frames. A refused permission or a missing
// camera leaves the feed not playing. The browser does not report the camera's field of view:
// the sky view takes it from its preference or its default for phones.
class WebCamera final : public Camera {
public:
    static constexpr const char* backCameraName = "Back Camera";

    // One name while the browser can reach cameras at all.
    std::vector<std::string> devices() const override;
    std::unique_ptr<CameraFeed> open(const std::string& device, int width, int height) override;
    // Nothing: browsers do not report it.
    std::optional<float> fieldOfView(const std::string&) const override { return std::nullopt; }
    // The browser refused the camera to the site (NotAllowedError) at its latest request.
    bool permissionRefused() const override;
};

class WebCameraFeed final : public CameraFeed {
public:
    WebCameraFeed(int width, int height);
    ~WebCameraFeed() override;
    WebCameraFeed(const WebCameraFeed&) = delete;
    WebCameraFeed& operator=(const WebCameraFeed&) = delete;

    void start() override;
    void stop() override;
    bool isPlaying() const override;
    // The picture standing for the video; its size and revision are brought up to date here.
    PicturePtr frame() const override;
    // The video drawn onto a small canvas of the page and read back.
    std::optional<Picture> reducedFrame(int width, int height) const override;

private:
    int video_;
    int width_;
    int height_;
    PicturePtr picture_;
};

} // namespace dovrel
