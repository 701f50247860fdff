#include "backends/sim/SimGyroscope.hpp"

namespace dovrel {

void SimGyroscope::setPresent(bool present) {
    present_ = present;
    enabled_ = enabled_ && present;
}

void SimGyroscope::setEnabled(bool on) {
    enabled_ = on && present_;
}

Quat SimGyroscope::attitude() const {
    return enabled_ ? pose_.attitude() : Quat::identity();
}

Vec3 SimGyroscope::gravity() const {
    return enabled_ ? pose_.gravity() : Vec3{};
}

} // namespace dovrel
