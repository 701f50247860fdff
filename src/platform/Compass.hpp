#pragma once

#include "math/Vector.hpp"

namespace dovrel {

class Compass {
public:
    virtual ~Compass() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    // Raw magnetic field in device axes, microtesla; (0, 0, 0) when silent.
    virtual Vec3 rawVector() const = 0;
    // Degrees clockwise from magnetic north, [0, 360).
    virtual float magneticHeading() const = 0;
    // Degrees clockwise from true north, [0, 360): magnetic heading + declination.
    virtual float trueHeading() const = 0;
};

} // namespace dovrel
