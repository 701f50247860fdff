#pragma once

#include "catalogue/Satellite.hpp"

#include <ostream>

namespace dovrel {

// How failing assertions print a satellite.
inline void PrintTo(const Satellite& satellite, std::ostream* out) {
    *out << "{\"" << satellite.name << "\", " << satellite.longitude << ", \""
         << satellite.orientation << "\"}";
}

} // namespace dovrel
