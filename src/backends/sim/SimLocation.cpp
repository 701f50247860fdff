/*
 * Drives the location status from the simulated clock. start() only sets a deadline, and update()
 * later compares it with the clock and settles on Running or Failed. The phone's place is kept
 * apart from the last fix, which is copied from it only while running.
 */
#include "backends/sim/SimLocation.hpp"

#include <algorithm>

namespace dovrel {

namespace {
// Slack for sums of float frame steps that land a hair short of a whole time.
constexpr double timeSlack = 1e-6;
} // namespace

void SimLocation::setEnabledByUser(bool on) {
    enabledByUser_ = on;
    if (!on) {
        stop();
    }
}

void SimLocation::setInitialisingTime(float seconds) {
    initialisingTime_ = std::max(seconds, 0.0f);
}

void SimLocation::setFix(double latitude, double longitude) {
    latitude_ = latitude;
    longitude_ = longitude;
    if (status_ == LocationStatus::Running) {
        takeFix();
    }
}

void SimLocation::setFailing(bool failing) {
    failing_ = failing;
    // Clearing the flag does not revive a failed service; it takes another start().
    if (failing && status_ != LocationStatus::Stopped) {
        status_ = LocationStatus::Failed;
    }
}

void SimLocation::start() {
    // Stopped and Failed pass, while a repeated start() during initialising does not push the
    // deadline back.
    if (!enabledByUser_ || status_ == LocationStatus::Initializing ||
        status_ == LocationStatus::Running) {
        return;
    }
    status_ = LocationStatus::Initializing;
    readyAt_ = clock_.now() + static_cast<double>(initialisingTime_);
}

void SimLocation::update() {
    // With the slack, a clock at 1.4999995 s already meets a deadline of 1.5 s.
    if (status_ != LocationStatus::Initializing || clock_.now() + timeSlack < readyAt_) {
        return;
    }
    if (failing_) {
        status_ = LocationStatus::Failed;
        return;
    }
    status_ = LocationStatus::Running;
    takeFix();
}

void SimLocation::takeFix() {
    lastFix_.latitude = static_cast<float>(latitude_);
    lastFix_.longitude = static_cast<float>(longitude_);
    lastFix_.altitude = 0.0f;
    lastFix_.horizontalAccuracy = fixAccuracyMetres;
    lastFix_.timestamp = clockEpochSeconds + clock_.now();
}

} // namespace dovrel
