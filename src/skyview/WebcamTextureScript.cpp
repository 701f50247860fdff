/*
 * Puts the first camera's picture on the Image of its own object and keeps it current. Activation
 * or a direct call runs StartCamera, which sets surface_ and webcamTexture; everyFrame then
 * follows the feed's picture until StopCamera drops the feed. Without a feed, everyFrame does
 * nothing.
 */
#include "skyview/WebcamTextureScript.hpp"

#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

void WebcamTextureScript::bind(Binder&) {}

void WebcamTextureScript::becameActive() {
    if (startOnActivation) {
        StartCamera();
    }
}

void WebcamTextureScript::StartCamera() {
    const Services& services = runtime().services();
    const std::vector<std::string> cameras = services.camera.devices();
    if (cameras.empty()) {
        services.log.info("No Camera Found!!!!!");
        return;
    }
    std::unique_ptr<CameraFeed> feed =
        services.camera.open(cameras.front(), requestedSize, requestedSize);
    // Both early returns come before any member changes, so a failed start leaves an earlier feed
    // and picture in place.
    if (!feed) {
        services.log.info("Camera " + cameras.front() + " cannot be opened");
        return;
    }
    surface_ = object().get<Image>();
    if (surface_ != nullptr) {
        surface_->picture = feed->frame();
        surface_->enabled = true;
    }
    // Assigning destroys any feed still held from an earlier start.
    webcamTexture = std::move(feed);
    webcamTexture->start();
}

void WebcamTextureScript::everyFrame() {
    // A feed may hand out a new picture object for a new frame size.
    if (webcamTexture && surface_ != nullptr && surface_->picture != webcamTexture->frame()) {
        surface_->picture = webcamTexture->frame();
    }
}

void WebcamTextureScript::StopCamera() {
    if (!webcamTexture || !webcamTexture->isPlaying()) {
        runtime().services().log.info("Camera is stooped or not started at all manually");
        return;
    }
    webcamTexture->stop();
    // The background keeps showing the last picture while the screen fades out.
    webcamTexture.reset();
    runtime().services().system.releaseUnusedResources();
}

} // namespace dovrel
