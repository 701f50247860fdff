#pragma once

#include "backends/phone/PhonePose.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "platform/Camera.hpp"

#include <optional>

namespace dovrel {

class SimCamera;

// Feed of the simulated back camera: a sky-and-horizon picture of the phone's pose. start()
// paints the first picture; afterwards refresh() (once a frame, from the camera) repaints it
// only while playing and only when the pose or the sun and moon moved, bumping the picture's
// revision. The same
// picture object is kept for the feed's life. A feed must be destroyed before its camera.
class SimCameraFeed final : public CameraFeed {
public:
    SimCameraFeed(SimCamera& camera, const PhonePose& pose, int width, int height);
    ~SimCameraFeed() override;
    SimCameraFeed(const SimCameraFeed&) = delete;
    SimCameraFeed& operator=(const SimCameraFeed&) = delete;

    void start() override;
    void stop() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }
    PicturePtr frame() const override { return picture_; }

    void refresh();

private:
    SimCamera& camera_;
    const PhonePose& pose_;
    PicturePtr picture_;
    std::optional<PhonePose> painted_;
    SimSkyBodies paintedBodies_;
    bool playing_ = false;
};

} // namespace dovrel
