#pragma once

#include "platform/Services.hpp"

namespace dovrel {

// The device one run of the application stands on: its services, and what the frame loop's
// platform pump moves on once a frame.
class Device {
public:
    virtual ~Device() = default;
    virtual Services& services() = 0;
    // Called first in each frame with its duration in seconds.
    virtual void advance(float dt) = 0;
    // For runs with the fixed step, called before advance(): lets the requests in flight complete
    // where the platform can wait for its network.
    virtual void settleRequests() = 0;
};

} // namespace dovrel
