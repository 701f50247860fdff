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
    fieldKnown_ = false;
    updateField();
}

void SimPhone::setSkyModel(SkyModel model) {
    skyModel_ = std::move(model);
    skyKnown_ = false;
    updateSky();
}

void SimPhone::updateSky() {
    const double latitude = location_.latitude();
    const double longitude = location_.longitude();
    const double utc = utcClock_.utcSeconds();
    if (!skyModel_ || (skyKnown_ && latitude == skyLatitude_ && longitude == skyLongitude_ &&
                       std::fabs(utc - skyAt_) < 1.0)) {
        return;
    }
    camera_.setSkyBodies(skyModel_(latitude, longitude, utc));
    skyLatitude_ = latitude;
    skyLongitude_ = longitude;
    skyAt_ = utc;
    skyKnown_ = true;
}

void SimPhone::setDeclination(float degrees) {
    fieldModel_ = nullptr;
    compass_.setDeclination(degrees);
}

void SimPhone::updateField() {
    const double latitude = location_.latitude();
    const double longitude = location_.longitude();
    const CivilDate date = system_.today();
    const bool sameDate = date.year == fieldDate_.year && date.month == fieldDate_.month &&
                          date.day == fieldDate_.day;
    if (!fieldModel_ ||
        (fieldKnown_ && latitude == fieldLatitude_ && longitude == fieldLongitude_ && sameDate)) {
        return;
    }
    compass_.setField(fieldModel_(latitude, longitude, date));
    fieldLatitude_ = latitude;
    fieldLongitude_ = longitude;
    fieldDate_ = date;
    fieldKnown_ = true;
}

} // namespace dovrel
