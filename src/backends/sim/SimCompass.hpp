#pragma once

#include "backends/sim/SimPose.hpp"
#include "platform/Compass.hpp"

namespace dovrel {

// The Earth's field in world axes (x east, y up, z true north), microtesla: its horizontal part
// towards magnetic north, which lies declination degrees east of true north, dipping
// inclination degrees below the horizon.
Vec3 earthField(float declination, float inclination, float microtesla);

// Compass following the phone's pose. The pose's yaw is measured from true north, so the true
// heading is the pose's heading and the magnetic heading is that minus the declination; hence
// true heading = magnetic heading + declination. The field is 48 µT, dipping 60° below the
// horizon towards magnetic north (which lies at the declination east of true north).
//
// Modes: On, a working compass; Off, the device has none (it never switches on); Silent, it
// switches on but delivers nothing. Whenever it is not on and delivering, the raw vector and
// both headings read 0. Starts On and switched off.
class SimCompass final : public Compass {
public:
    enum class Mode { On, Off, Silent };

    static constexpr float fieldMicrotesla = 48.0f;
    static constexpr float dipDegrees = 60.0f;

    // pose: the phone's pose model, which outlives this compass.
    explicit SimCompass(const SimPose& pose) : pose_(pose) {}

    void setMode(Mode mode);
    Mode mode() const { return mode_; }
    // Degrees, east positive.
    void setDeclination(float degrees) { declination_ = degrees; }
    float declination() const { return declination_; }

    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override;
    Vec3 rawVector() const override;
    float magneticHeading() const override;
    float trueHeading() const override;

private:
    bool delivering() const { return enabled_ && mode_ == Mode::On; }

    const SimPose& pose_;
    Mode mode_ = Mode::On;
    bool enabled_ = false;
    float declination_ = 0.0f;
};

} // namespace dovrel
