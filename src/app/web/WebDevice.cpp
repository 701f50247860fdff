#include "app/web/WebDevice.hpp"

#include "app/EarthField.hpp"
#include "backends/host/FileResources.hpp"

namespace dovrel {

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
    motion_.pump();
    location_.pump();
    updateField();
}

void WebDevice::updateField() {
    const LocationFix fix = location_.lastFix();
    if (fix.timestamp == 0.0 || fix.timestamp == fieldAt_) {
        return;
    }
    fieldAt_ = fix.timestamp;
    compass_.setField(
        earthFieldAt(fix.latitude, fix.longitude, fix.altitude / 1000.0, localDate(clock_)));
}

} // namespace dovrel
