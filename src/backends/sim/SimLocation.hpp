#pragma once

#include "backends/sim/SimClock.hpp"
#include "platform/Location.hpp"

namespace dovrel {

// Location service as a small state machine on the phone's clock:
//   stopped --start()--> initialising for initialisingTime --update()--> running with the fix
//   (or failed while failing is set); stop() --> stopped from any state.
// Switched off by the user, start() does nothing and a running service stops. update() is called
// by the phone after each clock step, so status changes land between frames.
class SimLocation final : public Location {
public:
    static constexpr double defaultLatitude = 48.858258;
    static constexpr double defaultLongitude = 2.295202;
    static constexpr float defaultInitialisingTime = 1.5f;
    static constexpr float fixAccuracyMetres = 5.0f;
    // Fix timestamps are this epoch time plus the phone's clock.
    static constexpr double clockEpochSeconds = 1.7e9;

    // clock: the phone's clock, which outlives this service.
    explicit SimLocation(const SimClock& clock) : clock_(clock) {}

    void setEnabledByUser(bool on);
    // Seconds from start() to the end of initialising; not below 0.
    void setInitialisingTime(float seconds);
    // Degrees; while running the fix moves at once.
    void setFix(double latitude, double longitude);
    // Where the phone is, degrees, whether the service runs or not.
    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }
    // While set, the service fails at once and every start ends in failed instead of running.
    void setFailing(bool failing);
    void update();

    bool isEnabledByUser() const override { return enabledByUser_; }
    // The simulated phone's switch is the device's own.
    bool permissionRefused() const override { return false; }
    LocationStatus status() const override { return status_; }
    void start() override;
    void stop() override { status_ = LocationStatus::Stopped; }
    LocationFix lastFix() const override { return lastFix_; }

private:
    void takeFix();

    const SimClock& clock_;
    bool enabledByUser_ = true;
    bool failing_ = false;
    float initialisingTime_ = defaultInitialisingTime;
    double latitude_ = defaultLatitude;
    double longitude_ = defaultLongitude;
    LocationStatus status_ = LocationStatus::Stopped;
    double readyAt_ = 0.0;
    LocationFix lastFix_;
};

} // namespace dovrel
