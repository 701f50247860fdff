#pragma once

namespace dovrel {

// The runtime's time. Components and tasks read it; nothing reads the wall clock.
// Fixed mode: every frame lasts `step` seconds, so runs are exact and repeatable.
// Real mode: the host hands in the measured frame duration, capped at maxStep.
class FrameClock {
public:
    static constexpr float defaultStep = 1.0f / 60.0f;
    static constexpr float maxStep = 1.0f / 3.0f;
    // Times are sums of float steps: a wait or fade of exactly n steps must not need n + 1.
    static constexpr double timeTolerance = 1e-6;

    explicit FrameClock(float fixedStep = defaultStep) : step_(fixedStep) {}

    void setFixedStep(float step) {
        step_ = step;
        fixed_ = true;
    }
    void setRealTime() { fixed_ = false; }
    bool fixed() const { return fixed_; }
    float step() const { return step_; }

    // Starts a frame; measured is ignored in fixed mode.
    void beginFrame(float measured);
    void markScreenLoaded() { screenLoadedAt_ = now_; }

    float deltaTime() const { return delta_; }
    double timeSinceStart() const { return now_; }
    double timeSinceScreenLoaded() const { return now_ - screenLoadedAt_; }
    long frameCount() const { return frames_; }

private:
    float step_;
    bool fixed_ = true;
    float delta_ = 0.0f;
    double now_ = 0.0;
    double screenLoadedAt_ = 0.0;
    long frames_ = 0;
};

} // namespace dovrel
