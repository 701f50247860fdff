#pragma once

#include "app/Device.hpp"
#include "app/HostServices.hpp"
#include "backends/host/RelayReceiver.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/web/WebAudio.hpp"
#include "backends/web/WebCamera.hpp"
#include "backends/web/WebInput.hpp"
#include "backends/web/WebLocation.hpp"
#include "backends/web/WebMotion.hpp"
#include "backends/web/WebSystem.hpp"
#include "backends/web/WebUtcClock.hpp"
#include "core/GoogleMapLocation.hpp"

#include <memory>
#include <optional>

namespace dovrel {

// The phone's browser as the application's device: the web host's store, resources and
// fetch, and the browser's touches, location, motion sensors, camera, sound, vibration and
// system. Once a frame it sets the compass's field (hence the true heading's declination, which
// also turns the browser's attitude to true north) from the magnetic model at the latest
// location fix, else at the site of the map, and takes in the sensors' events.
class WebDevice final : public Device {
public:
    explicit WebDevice(const HostConfig& config);
    WebDevice(const WebDevice&) = delete;
    WebDevice& operator=(const WebDevice&) = delete;

    Services& services() override { return services_; }
    void advance(float dt) override;
    // The application's frames run in real time: nothing to settle.
    void settleRequests() override {}
    StreamLog& log() { return log_; }

private:
    void updateField();

    StreamLog log_;
    std::unique_ptr<HostServices> host_;
    WebInput input_;
    WebLocation location_;
    WebMotion motion_;
    WebCompass compass_;
    WebGyroscope gyroscope_;
    WebAccelerometer accelerometer_;
    WebDeviceOrientation deviceOrientation_;
    WebVibration vibration_;
    WebCamera camera_;
    WebAudio audio_;
    WebSystem system_;
    RelayReceiver receiver_;
    WebUtcClock clock_;
    Services services_;
    double fieldAt_ = -1.0;                      // the timestamp of the fix the field was set from
    std::optional<GoogleMapLocation> fieldSite_; // or the site it was set from
};

} // namespace dovrel
