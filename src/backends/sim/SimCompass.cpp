#include "backends/sim/SimCompass.hpp"

#include "backends/sim/SimAngle.hpp"

#include <cmath>

namespace dovrel {

void SimCompass::setMode(Mode mode) {
    mode_ = mode;
    enabled_ = enabled_ && mode != Mode::Off;
}

void SimCompass::setEnabled(bool on) {
    enabled_ = on && mode_ != Mode::Off;
}

Vec3 SimCompass::rawVector() const {
    if (!delivering()) {
        return {};
    }
    const float d = toRadians(field_.declination);
    const float dip = toRadians(field_.inclination);
    const Vec3 magneticNorth{std::sin(d), 0.0f, std::cos(d)};
    const Vec3 field = (magneticNorth * std::cos(dip) + Vec3{0.0f, -std::sin(dip), 0.0f}) *
                       field_.strengthMicrotesla;
    return pose_.toDevice(field);
}

float SimCompass::magneticHeading() const {
    return delivering() ? wrapDegrees(pose_.heading() - field_.declination) : 0.0f;
}

float SimCompass::trueHeading() const {
    return delivering() ? pose_.heading() : 0.0f;
}

} // namespace dovrel
