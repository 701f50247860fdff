#include "core/AimingTexts.hpp"

#include "core/InstallerTexts.hpp"

#include <cmath>

namespace dovrel {

void AimingTexts::load(const ParametreScript::StringServices& services) {
    right_ = InstallerTexts::text(services, "TurnRight");
    left_ = InstallerTexts::text(services, "TurnLeft");
    up_ = InstallerTexts::text(services, "TiltUp");
    down_ = InstallerTexts::text(services, "TiltDown");
    onTarget_ = InstallerTexts::text(services, "OnTarget");
}

std::string AimingTexts::turn(float degrees) const {
    return pick(degrees, right_, left_);
}

std::string AimingTexts::tilt(float degrees) const {
    return pick(degrees, up_, down_);
}

std::string AimingTexts::pick(float degrees, const std::string& positive,
                              const std::string& negative) const {
    const long whole = std::lround(std::fabs(degrees));
    if (whole == 0) {
        return onTarget_;
    }
    return InstallerTexts::fill(degrees > 0.0f ? positive : negative,
                                {{"degrees", std::to_string(whole) + "°"}});
}

} // namespace dovrel
