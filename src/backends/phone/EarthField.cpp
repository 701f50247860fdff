/*
 * Turns a horizontal unit vector east by the declination, tips it down by the inclination and
 * scales it: 0, 60 and 48 give 24 north and about 41.6 down.
 */
#include "backends/phone/EarthField.hpp"

#include "math/Angles.hpp"

#include <cmath>

namespace dovrel {

Vec3 EarthField::worldVector(const EarthField& field) {
    const float d = toRadians(field.declination);
    const float dip = toRadians(field.inclination);
    const Vec3 magneticNorth{std::sin(d), 0.0f, std::cos(d)};
    return (magneticNorth * std::cos(dip) + Vec3{0.0f, -std::sin(dip), 0.0f}) *
           field.strengthMicrotesla;
}

} // namespace dovrel
