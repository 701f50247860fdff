#pragma once

#include "geometry/CompassDisturbance.hpp"

#include <optional>

namespace dovrel {

struct Services;

// The compass disturbance test fed from the phone: the compass's field and magnetic heading,
// the gyroscope's attitude while it is on, and the magnetic model's field strength where the
// phone is (the location fix while the service runs, else the site) on the System's date.
// A screen that guides by the compass keeps one and asks it once a frame.
class CompassTrust {
public:
    struct Place {
        double latitude = 0.0;  // degrees, north positive
        double longitude = 0.0; // degrees, east positive
    };

    // Takes this frame's reading; whether the compass is disturbed. A compass that delivers no
    // field (off or silent) is not judged: the test starts again when it delivers.
    //   time: seconds of the frame clock;  site: where the phone is when there is no fix.
    bool update(const Services& services, double time, std::optional<Place> site);
    bool disturbed() const { return detector_.disturbed(); }

private:
    // The model's strength at the place on the date, microtesla; 0 with no place.
    float modelField(const Services& services, std::optional<Place> place);

    CompassDisturbance detector_;
    // The last strength computed, and for what.
    std::optional<Place> modelPlace_;
    double modelYear_ = 0.0;
    float modelMicrotesla_ = 0.0f;
};

} // namespace dovrel
