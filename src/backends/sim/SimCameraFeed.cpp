#include "backends/sim/SimCameraFeed.hpp"

#include "backends/sim/SimCamera.hpp"
#include "backends/sim/SimSkyPicture.hpp"

#include <algorithm>
#include <cstddef>

namespace dovrel {

SimCameraFeed::SimCameraFeed(SimCamera& camera, const PhonePose& pose, int width, int height)
    : camera_(camera), pose_(pose), picture_(std::make_shared<Picture>()) {
    picture_->live = true;
    picture_->width = std::max(width, 1);
    picture_->height = std::max(height, 1);
    picture_->rgba.assign(static_cast<std::size_t>(picture_->width) *
                              static_cast<std::size_t>(picture_->height) * 4,
                          0);
    camera_.attach(*this);
}

SimCameraFeed::~SimCameraFeed() {
    camera_.detach(*this);
}

void SimCameraFeed::start() {
    playing_ = true;
    refresh();
}

void SimCameraFeed::refresh() {
    if (!playing_ || (painted_ == pose_ && paintedBodies_ == camera_.skyBodies())) {
        return;
    }
    paintSkyPicture(*picture_, pose_, camera_.skyBodies());
    ++picture_->revision;
    painted_ = pose_;
    paintedBodies_ = camera_.skyBodies();
}

} // namespace dovrel
