/*
 * Gathers one sample a frame from the phone's services and passes it to the disturbance detector,
 * computing the model's strength again only when place or date changes.
 */
#include "geometry/CompassTrust.hpp"

#include "geometry/MagneticModel.hpp"
#include "platform/Services.hpp"

namespace dovrel {

float CompassTrust::modelField(const Services& services, std::optional<Place> place) {
    if (!place) {
        return 0.0f;
    }
    const CivilDate today = services.system.today();
    const double year = MagneticModel::decimalYear(today.year, today.month, today.day);
    // Exact comparison is enough: an unchanged fix gives identical numbers, and the year moves
    // only with the date. A miss merely costs another evaluation of the model.
    const bool known = modelPlace_ && modelPlace_->latitude == place->latitude &&
                       modelPlace_->longitude == place->longitude && modelYear_ == year;
    if (!known) {
        const MagneticField field =
            MagneticModel::evaluate(place->latitude, place->longitude, 0.0, year);
        // Nanotesla to microtesla, the compass's unit: 48000 becomes 48.
        modelMicrotesla_ = static_cast<float>(field.total / 1000.0);
        modelPlace_ = place;
        modelYear_ = year;
    }
    return modelMicrotesla_;
}

bool CompassTrust::update(const Services& services, double time, std::optional<Place> site) {
    const Vec3 field = services.compass.rawVector();
    // A zero vector means no reading; judged against the model it would count as a bad one.
    if (field == Vec3{}) {
        detector_.reset();
        return false;
    }
    std::optional<Place> place = site;
    // A running location service takes precedence over the site passed in.
    if (services.location.status() == LocationStatus::Running) {
        const LocationFix fix = services.location.lastFix();
        place = Place{static_cast<double>(fix.latitude), static_cast<double>(fix.longitude)};
    }
    CompassSample sample;
    sample.time = time;
    sample.fieldMicrotesla = length(field);
    sample.modelMicrotesla = modelField(services, place);
    sample.heading = services.compass.magneticHeading();
    // Without the gyroscope the attitude stays empty, which makes the detector skip its jump test.
    if (services.gyroscope.enabled()) {
        sample.attitude = services.gyroscope.attitude();
    }
    return detector_.update(sample);
}

} // namespace dovrel
