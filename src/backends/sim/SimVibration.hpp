#pragma once

#include "backends/sim/SimClock.hpp"
#include "platform/Vibration.hpp"

#include <vector>

namespace dovrel {

// Records each vibration with the phone's clock time.
class SimVibration final : public Vibration {
public:
    // clock: the phone's clock, which outlives this service.
    explicit SimVibration(const SimClock& clock) : clock_(clock) {}

    void vibrate() override { times_.push_back(clock_.now()); }

    int count() const { return static_cast<int>(times_.size()); }
    // Seconds on the phone's clock, oldest first.
    const std::vector<double>& times() const { return times_; }

private:
    const SimClock& clock_;
    std::vector<double> times_;
};

} // namespace dovrel
