#pragma once

#include "core/GoogleMapLocation.hpp"

#include <string>

namespace dovrel {

// The site as the screens show it: "48.858258 , 2.295202" (six decimals each).
std::string sitePositionText(const GoogleMapLocation& site);

} // namespace dovrel
