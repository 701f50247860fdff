#pragma once

#include "platform/CivilDate.hpp"

#include <cmath>

namespace dovrel {

// The phone's clock.
class UtcClock {
public:
    virtual ~UtcClock() = default;
    // Seconds since 1970-01-01T00:00:00Z (leap seconds not counted), as the phone's clock reads.
    virtual double utcSeconds() const = 0;
    // Minutes by which the phone's local time is ahead of UTC now (60 in Paris in winter).
    virtual int localOffsetMinutes() const = 0;
};

// The clock's local date.
inline CivilDate localDate(const UtcClock& clock) {
    const double local = clock.utcSeconds() + 60.0 * clock.localOffsetMinutes();
    return civilFromDays(static_cast<long>(std::floor(local / 86400.0)));
}

} // namespace dovrel
