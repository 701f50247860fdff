#pragma once

#include "backends/sim/SimCompass.hpp"
#include "platform/CivilDate.hpp"

namespace dovrel {

// The magnetic model's field at a place on a date, as the compasses take it.
//   latitude, longitude: degrees, north and east positive; heightKm: above the ellipsoid.
EarthField earthFieldAt(double latitude, double longitude, double heightKm, const CivilDate& date);

} // namespace dovrel
