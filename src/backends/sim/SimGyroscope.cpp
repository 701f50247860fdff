/*
 * Reads the shared pose as a gyroscope would; losing presence also switches it off, and regaining
 * it leaves it off.
 */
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
    if (!enabled_) {
        return Quat::identity();
    }
    // Pose yaw 90 with reference yaw 30 reads as yaw 60.
    return PhonePose(pose_.yaw() - referenceYaw_, pose_.pitch(), pose_.roll()).attitude();
}

Vec3 SimGyroscope::gravity() const {
    return enabled_ ? pose_.gravity() : Vec3{};
}

} // namespace dovrel
