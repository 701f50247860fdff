#pragma once

#include "backends/phone/PhonePose.hpp"
#include "backends/sim/SimSkyPainter.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "platform/Camera.hpp"

#include <optional>

namespace dovrel {

class SimCamera;

// Feed of the simulated back camera: a sky-and-horizon picture of the phone's pose, in the
// screen's pixel format (Bgrx). start() and each refresh() after it (once a frame, from the
// camera) ask, while playing and only when the pose or the sun and moon moved, for a picture of
// the pose of that moment, painted on the feed's own thread while the frame goes on; the next
// refresh() shows it, bumping the picture's revision. So a picture always shows the pose of the
// frame before, whatever the speed of the machine. The picture has no pixels (nothing is drawn)
// from start() to its first picture, as a real camera's; stop() drops a picture in hand and
// keeps the last one shown, so a restarted feed never shows one painted before. The same
// picture object is kept for the feed's life. A feed must be destroyed before its camera.
class SimCameraFeed final : public CameraFeed {
public:
    SimCameraFeed(SimCamera& camera, const PhonePose& pose, int width, int height);
    ~SimCameraFeed() override;
    SimCameraFeed(const SimCameraFeed&) = delete;
    SimCameraFeed& operator=(const SimCameraFeed&) = delete;

    void start() override;
    void stop() override;
    bool isPlaying() const override { return playing_; }
    PicturePtr frame() const override { return picture_; }

    void refresh();

private:
    // Has the pose of the moment painted.
    void ask();
    void dropInHand();

    SimCamera& camera_;
    const PhonePose& pose_;
    PicturePtr picture_;
    Picture next_;          // the picture being painted, the painter's while inHand_
    SimSkyPainter painter_; // after next_: ends before it goes
    bool inHand_ = false;
    std::optional<PhonePose> asked_;
    SimSkyBodies askedBodies_;
    bool playing_ = false;
};

} // namespace dovrel
