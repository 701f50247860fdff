/*
 * Bundles the browser's backends into one Services and keeps the compass's magnetic field current.
 * Each advance() takes in location first, then chooses the field, then passes its declination to
 * the motion events, so a new fix already counts in the same frame. The field is computed again
 * only when the fix or site behind it changes.
 */
#include "app/web/WebDevice.hpp"

#include "app/EarthField.hpp"
#include "backends/host/FileResources.hpp"
#include "core/ParametreScript.hpp"

namespace dovrel {

// Members are built in the header's order: log_ before host_, which takes it, and services_ after
// everything it is given. clock_ comes after system_, whose lambda reads it only when called.
WebDevice::WebDevice(const HostConfig& config)
    : log_(config.logStream), host_(makeHostServices(config, log_)), compass_(motion_),
      gyroscope_(motion_), accelerometer_(motion_), deviceOrientation_(motion_),
      audio_(host_->resources()),
      system_([this] { host_->resources().releaseUnused(); }, [this] { return localDate(clock_); }),
      receiver_(host_->http(), ""), services_{log_,
                                              host_->preferences(),
                                              host_->resources(),
                                              host_->http(),
                                              input_,
                                              location_,
                                              compass_,
                                              gyroscope_,
                                              accelerometer_,
                                              deviceOrientation_,
                                              vibration_,
                                              camera_,
                                              audio_,
                                              system_,
                                              receiver_,
                                              clock_} {}

void WebDevice::advance(float /*dt*/) {
    location_.pump();
    updateField();
    motion_.pump(compass_.field().declination);
}

void WebDevice::updateField() {
    const LocationFix fix = location_.lastFix();
    if (fix.timestamp != 0.0) {
        // With fieldAt_ at -1, a first fix stamped 1000 sets the field; the same fix next frame
        // does not.
        if (fix.timestamp != fieldAt_) {
            fieldAt_ = fix.timestamp;
            compass_.setField(earthFieldAt(fix.latitude, fix.longitude, fix.altitude / 1000.0,
                                           localDate(clock_)));
        }
        // Any fix, even an unchanged one, keeps the map's site from replacing the field.
        return;
    }
    // No fix (location refused or not yet found): the site on the map, where the phone stands.
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    if (site && (!fieldSite_ || fieldSite_->latitude != site->latitude ||
                 fieldSite_->longitude != site->longitude)) {
        fieldSite_ = site;
        compass_.setField(earthFieldAt(site->latitude, site->longitude, 0.0, localDate(clock_)));
    }
}

} // namespace dovrel
