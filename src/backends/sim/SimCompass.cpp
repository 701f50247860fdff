#include "backends/sim/SimCompass.hpp"

#include "backends/phone/WrapDegrees.hpp"

#include <cmath>
#include <numbers>

namespace dovrel {

void SimCompass::setMode(Mode mode) {
    mode_ = mode;
    enabled_ = enabled_ && mode != Mode::Off;
}

void SimCompass::setEnabled(bool on) {
    enabled_ = on && mode_ != Mode::Off;
}

void SimCompass::setNoise(float degrees) {
    noise_ = degrees;
    jitter_ = 0.0f;
}

void SimCompass::jitter() {
    if (noise_ == 0.0f) {
        return;
    }
    // Box-Muller on the engine's own numbers: std::normal_distribution differs between standard
    // libraries, the engine does not.
    const auto uniform = [this] { return (static_cast<double>(random_()) + 0.5) / 4294967296.0; };
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    const double angle = 2.0 * std::numbers::pi * uniform();
    jitter_ = noise_ * static_cast<float>(radius * std::cos(angle));
}

Vec3 SimCompass::measuredField() const {
    const Vec3 earth = EarthField::worldVector(field_);
    const Vec3 field = mode_ == Mode::Disturbed ? earth + metalField : earth;
    // Read as if north stood offset() degrees further west.
    return fromEuler(0.0f, -offset(), 0.0f) * field;
}

Vec3 SimCompass::rawVector() const {
    return delivering() ? pose_.toDevice(measuredField()) : Vec3{};
}

float SimCompass::magneticHeading() const {
    if (!delivering()) {
        return 0.0f;
    }
    if (mode_ != Mode::Disturbed) {
        return wrapDegrees(pose_.heading() - field_.declination + offset());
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
                                    : wrapDegrees(pose_.heading() + offset());
}

} // namespace dovrel
