/*
 * Advances a named clip by frame time and turns its object to match. Starting a clip rewinds it
 * and poses the object at once; later frames add a step scaled by speed, then pose from the same
 * normalized time. Pausing only sets speed to 0, so a paused clip still counts as playing.
 */
#include "runtime/AnimationPlayer.hpp"

#include "math/Quaternion.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Scene.hpp"

#include <cmath>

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
    const Clip* found = find(clip);
    // An unknown name leaves the current clip and its time as they were.
    if (found == nullptr) {
        return;
    }
    state_ = clip;
    normalizedTime_ = 0.0;
    playing_ = true;
    pose(*found);
}

void AnimationPlayer::everyFrame() {
    const Clip* clip = find(state_);
    if (!playing_ || clip == nullptr) {
        return;
    }
    const double length = static_cast<double>(clip->length);
    normalizedTime_ +=
        static_cast<double>(speed) * static_cast<double>(runtime().clock().deltaTime()) / length;
    // Compared in seconds: a clip whose summed steps end within the tolerance of its length
    // finishes on this frame, at exactly 1.
    if (!clip->loop && normalizedTime_ * length + FrameClock::timeTolerance >= length) {
        normalizedTime_ = 1.0;
        playing_ = false;
    }
    pose(*clip);
}

void AnimationPlayer::pose(const Clip& clip) {
    if (!clip.turn) {
        return;
    }
    // A looping clip's later passes start again from `from`; a finished one stays at `to`.
    const double pass = normalizedTime_ >= 1.0 && clip.loop
                            ? normalizedTime_ - std::floor(normalizedTime_)
                            : std::min(normalizedTime_, 1.0);
    const float t = static_cast<float>(pass);
    // Smoothstep, flat at both ends: t = 0.25 gives 0.15625, so a turn from 0 to 90 stands at
    // about 14 degrees.
    const float eased = t * t * (3.0f - 2.0f * t);
    object().localRotation =
        fromEuler(0.0f, 0.0f, clip.turn->from + (clip.turn->to - clip.turn->from) * eased);
}

void AnimationPlayer::playPause() {
    if (normalizedTime() < 1.0f) {
        // The earlier speed is not kept: 2 pauses to 0 and resumes at 1.
        speed = speed == 0.0f ? 1.0f : 0.0f;
    } else {
        play(state());
    }
}

void AnimationPlayer::playPauseAll(const Scene& scene, bool onlyActive) {
    for (SceneObject* o : scene.all()) {
        if (onlyActive && !o->activeInHierarchy()) {
            continue;
        }
        for (const auto& component : o->components()) {
            if (auto* player = dynamic_cast<AnimationPlayer*>(component.get())) {
                player->playPause();
            }
        }
    }
}

} // namespace dovrel
