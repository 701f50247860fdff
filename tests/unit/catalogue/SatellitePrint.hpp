#pragma once

#include "catalogue/LineProblem.hpp"
#include "core/Satellite.hpp"

#include <ostream>

namespace dovrel {

// How failing assertions print a satellite and a line's problem.
inline void PrintTo(const Satellite& satellite, std::ostream* out) {
    *out << "{\"" << satellite.name << "\", " << satellite.longitude << ", \""
         << satellite.orientation << "\"}";
}

inline void PrintTo(const LineProblem& problem, std::ostream* out) {
    *out << "{" << problem.line << ", \"" << problem.message << "\"}";
}

} // namespace dovrel
