#pragma once

namespace dovrel {

// Simulated time of the phone: seconds since it was created, moved only by advance() from the
// frame loop's platform pump. Kept in double so long runs of 1/60 s steps stay exact enough.
class SimClock {
public:
    void advance(float dt) { now_ += static_cast<double>(dt); }
    double now() const { return now_; }

private:
    double now_ = 0.0;
};

} // namespace dovrel
