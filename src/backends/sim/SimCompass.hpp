#pragma once

#include "backends/phone/EarthField.hpp"
#include "backends/phone/PhonePose.hpp"
#include "platform/Compass.hpp"

#include <random>

namespace dovrel {

// Compass following the phone's pose. The pose's yaw is measured from true north, so the true
// heading is the pose's heading and the magnetic heading is that minus the declination; hence
// true heading = magnetic heading + declination. The Earth's field points to magnetic north
// (the declination east of true north), dipping by the inclination below the horizon; until it
// is set it is 48 µT dipping 60° with no declination.
//
// Modes: On, a working compass; Off, the device has none (it never switches on); Silent, it
// switches on but delivers nothing; Disturbed, metal nearby: a working compass that measures
// the Earth's field plus the fixed field of the metal (metalField, world axes), so the field is
// stronger than the Earth's and the magnetic heading is read from the horizontal part of the
// sum, off by tens of degrees. Whenever it is not delivering, the raw vector and both headings
// read 0. Starts On and switched off.
//
// An uncalibrated phone: a bias (degrees) is added to both headings, its measured field turned
// by as much about the vertical so that strength and dip stay the Earth's; a noise of a given
// size (standard deviation, degrees) adds a jitter drawn anew by jitter(), once a frame, from a
// fixed seed, so runs repeat. Both 0 at start.
class SimCompass final : public Compass {
public:
    enum class Mode { On, Off, Silent, Disturbed };

    // The field the metal adds, world axes (x east, y up, z north), microtesla: 40 µT to the
    // east, as a steel beam close by might.
    static constexpr Vec3 metalField{40.0f, 0.0f, 0.0f};

    // pose: the phone's pose model, which outlives this compass.
    explicit SimCompass(const PhonePose& pose) : pose_(pose) {}

    void setMode(Mode mode);
    Mode mode() const { return mode_; }
    void setField(const EarthField& field) { field_ = field; }
    const EarthField& field() const { return field_; }
    // Degrees, east positive.
    void setDeclination(float degrees) { field_.declination = degrees; }
    float declination() const { return field_.declination; }

    void setBias(float degrees) { bias_ = degrees; }
    float bias() const { return bias_; }
    void setNoise(float degrees);
    float noise() const { return noise_; }
    // Draws the jitter the headings carry until the next call.
    void jitter();

    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override;
    Vec3 rawVector() const override;
    float magneticHeading() const override;
    float trueHeading() const override;

private:
    bool delivering() const { return enabled_ && (mode_ == Mode::On || mode_ == Mode::Disturbed); }
    // What the compass measures, world axes, microtesla.
    Vec3 measuredField() const;
    // Degrees added to the headings now: the bias and this frame's jitter.
    float offset() const { return bias_ + jitter_; }

    const PhonePose& pose_;
    Mode mode_ = Mode::On;
    bool enabled_ = false;
    EarthField field_;
    float bias_ = 0.0f;
    float noise_ = 0.0f;
    float jitter_ = 0.0f;
    std::mt19937 random_{22u};
};

} // namespace dovrel
