#pragma once

#include "platform/UtcClock.hpp"

namespace dovrel {

// The browser's clock: Date.now() and the page's time zone.
class WebUtcClock final : public UtcClock {
public:
    double utcSeconds() const override;
    int localOffsetMinutes() const override;
};

} // namespace dovrel
