#pragma once

#include "platform/CivilDate.hpp"

namespace dovrel {

// The date (UTC) of the system clock.
CivilDate systemToday();
// The system clock: seconds since 1970-01-01T00:00:00Z.
double systemUtcSeconds();
// Minutes by which the system's local time is ahead of UTC now.
int systemLocalOffsetMinutes();

} // namespace dovrel
