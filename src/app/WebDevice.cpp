/*
 * Puts one set of device services together and keeps the compass supplied with the magnetic field
 * of the current place. Compass, gyroscope, accelerometer and device orientation share the one
 * motion source. Each advance pumps motion and location first, so the field update that follows
 * sees the newest fix.
 */
#include "app/WebDevice.hpp"

#include "backends/host/FileResources.hpp"
#include "geometry/MagneticModel.hpp"

#include <ctime>

namespace dovrel {

namespace {

// Today's date as the magnetic model's decimal year.
double currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0: 126 and 0 mean January 2026.
    return MagneticModel::decimalYear(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

} // namespace

WebDevice::WebDevice(const HostConfig& config)
    : log_(config.logStream), host_(makeHostServices(config, log_)), compass_(motion_),
      gyroscope_(motion_), accelerometer_(motion_), deviceOrientation_(motion_),
      audio_(host_->resources()), system_([this] { host_->resources().releaseUnused(); }),
      services_{log_,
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
                system_} {}

void WebDevice::advance(float /*dt*/) {
    motion_.pump();
    location_.pump();
    updateField();
}

void WebDevice::updateField() {
    const LocationFix fix = location_.lastFix();
    // Timestamp 0 stands for no fix yet; an unchanged one means the compass already has this fix's
    // field, so the model is not evaluated again.
    if (fix.timestamp == 0.0 || fix.timestamp == fieldAt_) {
        return;
    }
    fieldAt_ = fix.timestamp;
    const MagneticField field = MagneticModel::evaluate(fix.latitude, fix.longitude,
                                                        fix.altitude / 1000.0, currentYear());
    compass_.setField(static_cast<float>(field.declination),
                      static_cast<float>(field.inclination),
                      static_cast<float>(field.total / 1000.0));
}

} // namespace dovrel
