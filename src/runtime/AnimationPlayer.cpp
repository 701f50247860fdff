#include "runtime/AnimationPlayer.hpp"

#include "runtime/Runtime.hpp"

namespace dovrel {

const AnimationPlayer::Clip* AnimationPlayer::find(const std::string& name) const {
    for (const Clip& c : clips) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

void AnimationPlayer::becameActive() {
    if (playOnStart && !clips.empty()) {
        play(clips.front().name);
    }
}

void AnimationPlayer::play(const std::string& clip) {
    if (find(clip) == nullptr) {
        return;
    }
    state_ = clip;
    normalizedTime_ = 0.0;
    playing_ = true;
}

void AnimationPlayer::everyFrame() {
    const Clip* clip = find(state_);
    if (!playing_ || clip == nullptr) {
        return;
    }
    const double length = static_cast<double>(clip->length);
    normalizedTime_ +=
        static_cast<double>(speed) * static_cast<double>(runtime().clock().deltaTime()) / length;
    if (!clip->loop && normalizedTime_ * length + FrameClock::timeTolerance >= length) {
        normalizedTime_ = 1.0;
        playing_ = false;
    }
}

} // namespace dovrel
