#pragma once

#include "platform/Location.hpp"

namespace dovrel {

// The browser's geolocation: start() watches the position (high accuracy), the status is
// initialising until the first fix arrives, then running (start() while initialising or running
// changes nothing); a refusal of the permission makes it
// failed and counts as switched off by the user from then on; a position the device cannot
// find before the first fix makes it failed (once running, a passing loss keeps the last fix).
// stop() ends the watch. The browser's callbacks land between frames;
// pump() takes them in.
class WebLocation final : public Location {
public:
    WebLocation();
    ~WebLocation() override;
    WebLocation(const WebLocation&) = delete;
    WebLocation& operator=(const WebLocation&) = delete;

    void pump();

    bool isEnabledByUser() const override { return enabledByUser_; }
    bool permissionRefused() const override { return permissionRefused_; }
    LocationStatus status() const override { return status_; }
    void start() override;
    void stop() override;
    LocationFix lastFix() const override { return lastFix_; }

private:
    bool enabledByUser_ = true;
    bool permissionRefused_ = false;
    LocationStatus status_ = LocationStatus::Stopped;
    LocationFix lastFix_;
    double fixesAtStart_ = 0.0; // running once a fix newer than start() has come
};

} // namespace dovrel
