#pragma once

#include "app/Device.hpp"
#include "app/HostServices.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sim/SimNetwork.hpp"
#include "backends/sim/SimPhone.hpp"
#include "platform/Services.hpp"

#include <memory>

namespace dovrel {

// Every device service of a run on the simulated phone: the platform's log, preference store (or
// one handed in), resources and HTTP client (or one handed in) behind a switchable network;
// simulated sensors, location, camera (or the platform's real one, when the configuration asks
// for it and there is one), vibration, input, audio and system. The simulated compass measures
// the magnetic model's field where the phone is.
class SimulatedDevice final : public Device {
public:
    using Config = HostConfig;

    explicit SimulatedDevice(const Config& config);
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    Services& services() override { return services_; }
    // One frame of the device's own clock: the simulated phone, and a real camera's frames.
    void advance(float dt) override;
    // The requests in flight (HTTP and receiver readings) complete first.
    void settleRequests() override;
    SimPhone& phone() { return phone_; }
    StreamLog& log() { return log_; }
    Preferences& preferences() { return host_->preferences(); }
    FileResources& resources() { return host_->resources(); }
    SimNetwork& network() { return network_; }
    // The camera the services use: the platform's real one or the simulated phone's.
    Camera& camera() { return camera_; }
    // The receiver the services use: a test's, the platform's on the network, or the phone's.
    Receiver& receiver() { return receiver_; }

private:
    StreamLog log_;
    std::unique_ptr<HostServices> host_;
    SimNetwork network_;
    SimPhone phone_;
    Camera& camera_;
    Receiver& receiver_;
    Services services_;
};

} // namespace dovrel
