/*
 * Assembles a simulated phone and the host's services into the one Services value the application
 * uses, choosing camera, receiver and audio once, at construction. After that, advance moves the
 * phone before the host.
 */
#include "app/SimulatedDevice.hpp"

#include "app/EarthField.hpp"
#include "app/SkyBodies.hpp"
#include "app/SystemToday.hpp"

namespace dovrel {

// The initialisers rely on the declared member order: log_ before host_, which is given it, then
// network_ over the host's client, phone_, and services_ last, as it is built from the others.
// With a configured date the clock starts at the day number times 86400 plus 43200, so day 1 gives
// 129600.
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
                receiver_,
                phone_.utcClock()} {
    // The machine's clock, or noon (UTC) of the configured date.
    phone_.utcClock().set(config.date
                              ? static_cast<double>(daysFromCivil(*config.date)) * 86400.0 + 43200.0
                              : systemUtcSeconds());
    // The offset is the machine's even when the date is configured.
    phone_.utcClock().setLocalOffsetMinutes(systemLocalOffsetMinutes());
    phone_.setFieldModel([](double latitude, double longitude, const CivilDate& date) {
        // The height is fixed at 0.0, on the ellipsoid, whatever the place.
        return earthFieldAt(latitude, longitude, 0.0, date);
    });
    phone_.setSkyModel(skyBodiesAt);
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
