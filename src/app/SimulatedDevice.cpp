#include "app/SimulatedDevice.hpp"

#include "app/EarthField.hpp"
#include "app/SystemToday.hpp"

namespace dovrel {

SimulatedDevice::SimulatedDevice(const Config& config)
    : log_(config.logStream), host_(makeHostServices(config, log_)), network_(host_->http()),
      camera_(host_->camera() != nullptr ? *host_->camera() : phone_.camera()),
      receiver_(config.receiver != nullptr     ? *config.receiver
                : host_->receiver() != nullptr ? *host_->receiver()
                                               : phone_.receiver()),
      services_{log_,
                host_->preferences(),
                host_->resources(),
                network_,
                phone_.input(),
                phone_.location(),
                phone_.compass(),
                phone_.gyroscope(),
                phone_.accelerometer(),
                phone_.deviceOrientation(),
                phone_.vibration(),
                camera_,
                config.audio != nullptr ? *config.audio : phone_.audio(),
                phone_.system(),
                receiver_} {
    const CivilDate date = config.date.value_or(systemToday());
    phone_.system().setToday(date);
    phone_.setFieldModel([date](double latitude, double longitude) {
        return earthFieldAt(latitude, longitude, 0.0, date);
    });
}

void SimulatedDevice::settleRequests() {
    host_->settleRequests(network_);
    host_->settleRequests(receiver_);
}

void SimulatedDevice::advance(float dt) {
    phone_.advance(dt);
    host_->advance();
}

} // namespace dovrel
