#pragma once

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

} // namespace dovrel
