#include "tools/CompassCheck.hpp"

#include "platform/Compass.hpp"
#include "runtime/SceneObject.hpp"

namespace dovrel {

namespace {
constexpr float delay = 1.0f; // seconds: the compass has delivered a reading by then
} // namespace

Task CompassCheck::run(const Compass& compass, SceneObject& message) {
    co_await seconds(delay);
    if (!compass.enabled() || compass.magneticHeading() == 0.0f) {
        message.setActive(true);
    }
}

} // namespace dovrel
