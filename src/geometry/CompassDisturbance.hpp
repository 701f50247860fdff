#pragma once

#include "math/Quaternion.hpp"

#include <deque>
#include <optional>

namespace dovrel {

// One compass reading with what it is judged against.
struct CompassSample {
    double time = 0.0;            // seconds, never decreasing from one reading to the next
    float fieldMicrotesla = 0.0f; // strength of the measured field
    float modelMicrotesla = 0.0f; // the magnetic model's strength where the phone is; 0: unknown
    float heading = 0.0f;         // magnetic heading, degrees
    std::optional<Quat> attitude; // the gyroscope's attitude; none without a working gyroscope
};

// Whether a compass can be trusted, judged from its readings in time order. A reading is bad
// when its field strength departs from the model's by more than 15 %, or when its heading lies
// more than 20° from a good reading of the last half second while the gyroscope says the phone
// turned less than 5° since (the needle jumped, the phone did not). The compass is disturbed
// from a bad reading until its readings have been good for one second. Without a model
// strength the first test is skipped, without attitudes the second.
class CompassDisturbance {
public:
    static constexpr float fieldTolerance = 0.15f;   // fraction of the model's strength
    static constexpr float jumpDegrees = 20.0f;      // heading change that counts as a jump...
    static constexpr double jumpWindowSeconds = 0.5; // ...within this time...
    static constexpr float stillDegrees = 5.0f;      // ...while the phone turns less than this
    static constexpr double recoverySeconds = 1.0;   // good readings needed to trust it again

    // Takes the next reading; whether the compass is disturbed after it.
    bool update(const CompassSample& sample);
    bool disturbed() const { return disturbed_; }
    // Forgets every reading: for a compass that delivers none.
    void reset();

private:
    bool bad(const CompassSample& sample) const;

    // The good readings of the last half second, oldest first. A bad reading clears them, so a
    // jump is counted once, not again against the readings from before it.
    std::deque<CompassSample> recent_;
    std::optional<double> lastBad_;
    bool disturbed_ = false;
};

} // namespace dovrel
