#pragma once

#include "math/Quaternion.hpp"
#include "math/Vector.hpp"

namespace dovrel {

// Attitude in the device service's own right-handed frame (x, y, z, w), and gravity in
// device axes: x right of the screen, y to its top, z out of the screen, in g, pointing down.
class Gyroscope {
public:
    virtual ~Gyroscope() = default;
    virtual bool present() const = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    // Whether the attitude's heading can be tied to north: a phone's gyroscope starts anywhere
    // and the compass correction ties it; a browser's attitude is measured from true north where
    // it gives an absolute heading, and without one nothing ties it.
    virtual bool northKnown() const = 0;
    virtual Quat attitude() const = 0;
    virtual Vec3 gravity() const = 0;
};

} // namespace dovrel
