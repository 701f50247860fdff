#pragma once

namespace dovrel {

// A display opacity that can fade to a target over frame time; the widgets that fade hold one.
class CrossFade {
public:
    // Fades to alpha over duration seconds; at once when duration is not positive.
    void start(float alpha, float duration);
    // Advances by one frame of dt seconds.
    void advance(float dt);
    float value() const { return value_; }
    bool running() const { return duration_ > 0.0f; }

private:
    float value_ = 1.0f;
    float from_ = 1.0f;
    float to_ = 1.0f;
    float duration_ = 0.0f;
    double elapsed_ = 0.0; // summed in double so n frames make n steps exactly
};

} // namespace dovrel
