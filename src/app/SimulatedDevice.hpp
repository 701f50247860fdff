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
// simulated sensors, location, camera, vibration, input, audio and system. The simulated compass
// measures the magnetic model's field where the phone is.
class SimulatedDevice final : public Device {
public:
    using Config = HostConfig;

    explicit SimulatedDevice(const Config& config);
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    Services& services() override { return services_; }
    void advance(float dt) override { phone_.advance(dt); }
    void settleRequests() override { host_->settleRequests(network_); }
    SimPhone& phone() { return phone_; }
    StreamLog& log() { return log_; }
    Preferences& preferences() { return host_->preferences(); }
    FileResources& resources() { return host_->resources(); }
    SimNetwork& network() { return network_; }

private:
    StreamLog log_;
    std::unique_ptr<HostServices> host_;
    SimNetwork network_;
    SimPhone phone_;
    Services services_;
};

} // namespace dovrel
