#pragma once

#include "platform/Picture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {

// A live camera image. frame() is the latest picture; its revision changes with each new frame.
class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual PicturePtr frame() const = 0;
    // For a feed whose frame() carries no pixels in memory (the browser's, drawn straight from
    // its video): a copy of the latest frame reduced to fit within width x height, its aspect
    // kept, to look at; none when there is no frame, or where frame() has the pixels.
    virtual std::optional<Picture> reducedFrame(int /*width*/, int /*height*/) const {
        return std::nullopt;
    }
};

class Camera {
public:
    virtual ~Camera() = default;
    // Names of the device's cameras, back camera first; empty when there is none.
    virtual std::vector<std::string> devices() const = 0;
    // Opens a camera by name at a requested size (the feed may choose a nearby size).
    virtual std::unique_ptr<CameraFeed> open(const std::string& device, int width, int height) = 0;
    // The field of view of the camera's picture as a portrait screen shows it filled, degrees
    // across the screen's height, when the platform knows it; nothing otherwise.
    virtual std::optional<float> fieldOfView(const std::string& device) const = 0;
    // The user refused this application the camera (a browser's permission for the site).
    virtual bool permissionRefused() const = 0;
};

} // namespace dovrel
