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

Vec3 SimCompass::measuredField() const {
    const float d = toRadians(field_.declination);
    const float dip = toRadians(field_.inclination);
    const Vec3 magneticNorth{std::sin(d), 0.0f, std::cos(d)};
    const Vec3 earth = (magneticNorth * std::cos(dip) + Vec3{0.0f, -std::sin(dip), 0.0f}) *
                       field_.strengthMicrotesla;
    return mode_ == Mode::Disturbed ? earth + metalField : earth;
}

Vec3 SimCompass::rawVector() const {
    return delivering() ? pose_.toDevice(measuredField()) : Vec3{};
}

float SimCompass::magneticHeading() const {
    if (!delivering()) {
        return 0.0f;
    }
    if (mode_ != Mode::Disturbed) {
        return wrapDegrees(pose_.heading() - field_.declination);
    }
    // The needle points along the horizontal part of what it measures.
    const Vec3 field = measuredField();
    return wrapDegrees(pose_.heading() - toDegrees(std::atan2(field.x, field.z)));
}

float SimCompass::trueHeading() const {
    // As a phone computes it: the magnetic heading plus the declination it knows, so metal
    // nearby turns both.
    if (!delivering()) {
        return 0.0f;
    }
    return mode_ == Mode::Disturbed ? wrapDegrees(magneticHeading() + field_.declination)
                                    : pose_.heading();
}

} // namespace dovrel
