/*
 * Steps the services in a fixed order each frame: the clock moves before location catches up, and
 * the sky bodies are renewed before the camera refreshes the feeds that compare them. Both models
 * are asked through askAgain(), and setting one clears its last asking so that it is asked at
 * once.
 */
#include "backends/sim/SimPhone.hpp"

#include <cmath>

namespace dovrel {

SimPhone::SimPhone()
    : gyroscope_(pose_), compass_(pose_), accelerometer_(pose_), deviceOrientation_(pose_),
      location_(clock_), camera_(pose_), vibration_(clock_), audio_(clock_) {}

void SimPhone::advance(float dt) {
    clock_.advance(dt);
    location_.update();
    updateSky();
    camera_.update();
    compass_.jitter();
    updateField();
}

void SimPhone::setFieldModel(FieldModel model) {
    fieldModel_ = std::move(model);
    fieldAsked_.reset();
    updateField();
}

void SimPhone::setSkyModel(SkyModel model) {
    skyModel_ = std::move(model);
    skyAsked_.reset();
    updateSky();
}

bool SimPhone::askAgain(std::optional<Asked>& last, const Asked& now, double every) {
    // Time counts from the last asking that went through: with every at 1.0, asked at 10.0, a call
    // at 10.6 is refused and one at 11.0 accepted.
    if (last && now.latitude == last->latitude && now.longitude == last->longitude &&
        std::fabs(now.when - last->when) < every) {
        return false;
    }
    last = now;
    return true;
}

void SimPhone::updateSky() {
    const double utc = utcClock_.utcSeconds();
    if (skyModel_ && askAgain(skyAsked_, {location_.latitude(), location_.longitude(), utc}, 1.0)) {
        camera_.setSkyBodies(skyModel_(location_.latitude(), location_.longitude(), utc));
    }
}

void SimPhone::setDeclination(float degrees) {
    fieldModel_ = nullptr;
    compass_.setDeclination(degrees);
}

void SimPhone::updateField() {
    const CivilDate date = system_.today();
    // A whole day number, so the next date differs by exactly 1.0.
    const auto day = static_cast<double>(daysFromCivil(date));
    if (fieldModel_ &&
        askAgain(fieldAsked_, {location_.latitude(), location_.longitude(), day}, 1.0)) {
        compass_.setField(fieldModel_(location_.latitude(), location_.longitude(), date));
    }
}

} // namespace dovrel
