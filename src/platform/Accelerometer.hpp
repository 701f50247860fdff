#pragma once

#include "math/Vector.hpp"

namespace dovrel {

// Acceleration in device axes (x right, y top, z out of the screen), in g; at rest it is gravity.
class Accelerometer {
public:
    virtual ~Accelerometer() = default;
    virtual Vec3 acceleration() const = 0;
};

} // namespace dovrel
