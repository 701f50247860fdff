#pragma once

#include "platform/Camera.hpp"
#include "runtime/Controller.hpp"

#include <memory>

namespace dovrel {

class Image;

// The camera feed behind the sky view, on the image of the screen's background object. Each
// activation opens the platform's first camera at 720 x 720 and starts it; StopCamera stops
// and releases it before the screen is left. While the sky chart stands in for the picture,
// activation leaves the camera closed (startOnActivation) until StartCamera.
class WebcamTextureScript final : public Controller {
public:
    static constexpr int requestedSize = 720;

    void bind(Binder& binder) override;
    void becameActive() override;
    void everyFrame() override;

    // Opens the platform's first camera and starts it, as each activation does.
    void StartCamera();
    void StopCamera();

    // Whether an activation starts the feed.
    bool startOnActivation = true;

    // The running feed, or none.
    std::unique_ptr<CameraFeed> webcamTexture;

private:
    Image* surface_ = nullptr;
};

} // namespace dovrel
