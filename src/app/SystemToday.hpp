#pragma once

#include "platform/CivilDate.hpp"

namespace dovrel {

// The date (UTC) of the system clock.
CivilDate systemToday();

} // namespace dovrel
