#include "backends/sim/SimPhone.hpp"

namespace dovrel {

SimPhone::SimPhone()
    : gyroscope_(pose_), compass_(pose_), accelerometer_(pose_), deviceOrientation_(pose_),
      location_(clock_), camera_(pose_), vibration_(clock_), audio_(clock_) {}

void SimPhone::advance(float dt) {
    clock_.advance(dt);
    location_.update();
    camera_.update();
}

} // namespace dovrel
