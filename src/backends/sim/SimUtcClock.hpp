#pragma once

#include "backends/sim/SimClock.hpp"
#include "platform/UtcClock.hpp"

namespace dovrel {

// The simulated phone's clock: set to a UTC time, it runs on with the phone's own clock (the
// frames). Until set it reads 1970-01-01T00:00:00Z, local time UTC.
class SimUtcClock final : public UtcClock {
public:
    // clock: the phone's clock, which outlives this one.
    explicit SimUtcClock(const SimClock& clock) : clock_(clock) {}

    void set(double utcSeconds) {
        base_ = utcSeconds;
        setAt_ = clock_.now();
    }
    void setLocalOffsetMinutes(int minutes) { offsetMinutes_ = minutes; }

    double utcSeconds() const override { return base_ + (clock_.now() - setAt_); }
    int localOffsetMinutes() const override { return offsetMinutes_; }

private:
    const SimClock& clock_;
    double base_ = 0.0;
    double setAt_ = 0.0;
    int offsetMinutes_ = 0;
};

} // namespace dovrel
