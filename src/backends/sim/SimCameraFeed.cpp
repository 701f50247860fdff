/*
 * The painter fills next_ on its own thread while picture_ stays on show, and refresh() swaps the
 * pixels in once the painting has ended. While inHand_ is set next_ belongs to the painter, so
 * refresh() and dropInHand() wait for it before they clear the flag.
 */
#include "backends/sim/SimCameraFeed.hpp"

#include "backends/sim/SimCamera.hpp"
#include "backends/sim/SimSkyPicture.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace dovrel {

SimCameraFeed::SimCameraFeed(SimCamera& camera, const PhonePose& pose, int width, int height)
    : camera_(camera), pose_(pose), picture_(std::make_shared<Picture>()) {
    picture_->live = true;
    picture_->format = PixelFormat::Bgrx;
    picture_->width = std::max(width, 1);
    picture_->height = std::max(height, 1);
    next_.format = picture_->format;
    next_.width = picture_->width;
    next_.height = picture_->height;
    camera_.attach(*this);
}

SimCameraFeed::~SimCameraFeed() {
    camera_.detach(*this);
}

void SimCameraFeed::start() {
    dropInHand();
    if (!picture_->rgba.empty()) {
        picture_->rgba.clear();
        ++picture_->revision;
    }
    playing_ = true;
    ask();
}

void SimCameraFeed::stop() {
    playing_ = false;
    dropInHand();
}

void SimCameraFeed::refresh() {
    if (inHand_) {
        painter_.wait();
        // Only the pixel buffers change places: the constructor gave both pictures the same size
        // and format, and the old buffer serves the next painting.
        std::swap(picture_->rgba, next_.rgba);
        ++picture_->revision;
        inHand_ = false;
    }
    // Tested after the swap, so next_ is free again by the time ask() hands it over.
    if (playing_ && (asked_ != pose_ || askedBodies_ != camera_.skyBodies())) {
        ask();
    }
}

void SimCameraFeed::ask() {
    asked_ = pose_;
    askedBodies_ = camera_.skyBodies();
    painter_.paint(next_, pose_, askedBodies_);
    inHand_ = true;
}

void SimCameraFeed::dropInHand() {
    if (inHand_) {
        painter_.wait();
        inHand_ = false;
    }
    asked_.reset();
}

} // namespace dovrel
