#pragma once

#include "runtime/Component.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

class Scene;

// Plays named clips of known length on frame time. normalizedTime runs from 0 to 1 over a
// clip (and on past 1 for a looping clip, as whole turns plus the fraction). A clip may turn its
// object about the view axis as it plays.
class AnimationPlayer : public Component {
public:
    // Degrees about the axis out of the screen, counter-clockwise positive: the object turns from
    // `from` to `to` over each pass of the clip, easing in and out.
    struct Turn {
        float from = 0.0f;
        float to = 0.0f;
    };
    struct Clip {
        std::string name;
        float length = 1.0f; // seconds
        bool loop = false;
        std::optional<Turn> turn;
    };

    std::vector<Clip> clips;
    float speed = 1.0f;
    bool playOnStart = true;

    void becameActive() override;
    void everyFrame() override;
    void play(const std::string& clip);
    // The play/pause control: a clip still running pauses or resumes (speed 0 or 1); a finished
    // one starts again.
    void playPause();
    // playPause on every animation player of the scene; with onlyActive, on those whose object
    // is active in the hierarchy only.
    static void playPauseAll(const Scene& scene, bool onlyActive);

    const std::string& state() const { return state_; }
    bool isPlaying(const std::string& clip) const { return state_ == clip && playing_; }
    float normalizedTime() const { return static_cast<float>(normalizedTime_); }

private:
    const Clip* find(const std::string& name) const;
    // Sets the object's turn for the clip's current time.
    void pose(const Clip& clip);

    std::string state_;
    double normalizedTime_ = 0.0; // summed in double so n frames make n steps exactly
    bool playing_ = false;
};

} // namespace dovrel
