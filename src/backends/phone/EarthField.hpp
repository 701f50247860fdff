#pragma once

#include "math/Vector.hpp"

namespace dovrel {

// The Earth's field where the phone is, as a compass measures it.
struct EarthField {
    float declination = 0.0f;  // degrees, east positive
    float inclination = 60.0f; // degrees below the horizon
    float strengthMicrotesla = 48.0f;

    // The field in world axes (x east, y up, z true north), microtesla.
    static Vec3 worldVector(const EarthField& field);
};

} // namespace dovrel
