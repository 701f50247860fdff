/*
 * Judges each compass reading against the model's field strength and the recent good readings,
 * then holds the verdict for a recovery time after the last bad one.
 */
#include "geometry/CompassDisturbance.hpp"

#include <cmath>

namespace dovrel {

namespace {

// The smaller angle between two headings, degrees in [0, 180].
float headingDifference(float a, float b) {
    // remainder folds the difference into [-180, 180], so headings 350 and 15 are 25 apart, not
    // 335.
    return std::fabs(std::remainder(a - b, 360.0f));
}

} // namespace

bool CompassDisturbance::bad(const CompassSample& s) const {
    // With a model strength of 48, readings from 40.8 to 55.2 pass.
    if (s.modelMicrotesla > 0.0f &&
        std::fabs(s.fieldMicrotesla - s.modelMicrotesla) > fieldTolerance * s.modelMicrotesla) {
        return true;
    }
    if (!s.attitude) {
        return false;
    }
    for (const CompassSample& earlier : recent_) {
        if (earlier.attitude && headingDifference(s.heading, earlier.heading) > jumpDegrees &&
            angleBetween(*earlier.attitude, *s.attitude) < stillDegrees) {
            return true;
        }
    }
    return false;
}

bool CompassDisturbance::update(const CompassSample& sample) {
    // Old readings go before the test, so bad compares only within the window.
    while (!recent_.empty() && sample.time - recent_.front().time > jumpWindowSeconds) {
        recent_.pop_front();
    }
    if (bad(sample)) {
        recent_.clear();
        lastBad_ = sample.time;
    } else {
        recent_.push_back(sample);
    }
    // After a bad reading at 10.0 s, good ones are still disturbed at 10.9 s and trusted from 11.0
    // s.
    disturbed_ = lastBad_ && sample.time - *lastBad_ < recoverySeconds;
    return disturbed_;
}

void CompassDisturbance::reset() {
    recent_.clear();
    lastBad_.reset();
    disturbed_ = false;
}

} // namespace dovrel
