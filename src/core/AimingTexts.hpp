#pragma once

#include "core/ParametreScript.hpp"

#include <string>

namespace dovrel {

// The guides' readouts of the aiming error, from the installer's texts: "Turn 12° right",
// "Turn 12° left", "Tilt 2° up", "Tilt 2° down", in whole degrees, "Azimuth on target" and
// "Elevation on target" for an error that rounds to 0, and the compass guide's "On target". The
// patterns are read once, by load(), so that a readout may change every frame.
class AimingTexts {
public:
    void load(const ParametreScript::StringServices& services);

    // degrees: how far the target stands clockwise of the heading (right positive).
    std::string turn(float degrees) const;
    // degrees: how far the target stands above the view (up positive).
    std::string tilt(float degrees) const;
    const std::string& onTarget() const { return onTarget_; }

private:
    static std::string pick(float degrees, const std::string& positive, const std::string& negative,
                            const std::string& none);

    std::string right_, left_, turnNone_, up_, down_, tiltNone_, onTarget_;
};

} // namespace dovrel
