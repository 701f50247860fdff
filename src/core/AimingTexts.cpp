/*
 * Turns a signed aiming error into a readout: its rounded size gives the number, its sign the
 * pattern. load must run before the readouts are asked for, since until then every pattern is
 * empty.
 */
#include "core/AimingTexts.hpp"

#include "core/InstallerTexts.hpp"

#include <cmath>

namespace dovrel {

void AimingTexts::load(const ParametreScript::StringServices& services) {
    right_ = InstallerTexts::text(services, "TurnRight");
    left_ = InstallerTexts::text(services, "TurnLeft");
    turnNone_ = InstallerTexts::text(services, "TurnNone");
    up_ = InstallerTexts::text(services, "TiltUp");
    down_ = InstallerTexts::text(services, "TiltDown");
    tiltNone_ = InstallerTexts::text(services, "TiltNone");
    onTarget_ = InstallerTexts::text(services, "OnTarget");
}

std::string AimingTexts::turn(float degrees) const {
    return pick(degrees, right_, left_, turnNone_);
}

std::string AimingTexts::tilt(float degrees) const {
    return pick(degrees, up_, down_, tiltNone_);
}

std::string AimingTexts::pick(float degrees, const std::string& positive,
                              const std::string& negative, const std::string& none) {
    // Halves round away from zero: 0.4 gives the on-target text, while -0.5 gives 1 with the
    // negative pattern, its sign taken from the unrounded error.
    const long whole = std::lround(std::fabs(degrees));
    if (whole == 0) {
        return none;
    }
    return InstallerTexts::fill(degrees > 0.0f ? positive : negative,
                                {{"degrees", std::to_string(whole) + "°"}});
}

} // namespace dovrel
