#pragma once

#include "backends/phone/PhonePose.hpp"
#include "backends/phone/TouchQueue.hpp"
#include "backends/sim/SimAccelerometer.hpp"
#include "backends/sim/SimAudio.hpp"
#include "backends/sim/SimCamera.hpp"
#include "backends/sim/SimClock.hpp"
#include "backends/sim/SimCompass.hpp"
#include "backends/sim/SimDeviceOrientation.hpp"
#include "backends/sim/SimGyroscope.hpp"
#include "backends/sim/SimLocation.hpp"
#include "backends/sim/SimReceiver.hpp"
#include "backends/sim/SimSystem.hpp"
#include "backends/sim/SimUtcClock.hpp"
#include "backends/sim/SimVibration.hpp"

#include <functional>
#include <optional>

namespace dovrel {

// The simulated phone: one clock and one pose shared by every service it owns, so tests, the
// window's keys and scenarios all move the same model. The frame loop's platform pump calls
// advance() once a frame (and pumps input() itself). Feeds and sounds handed out must not
// outlive the phone.
class SimPhone {
public:
    SimPhone();
    SimPhone(const SimPhone&) = delete;
    SimPhone& operator=(const SimPhone&) = delete;

    // Moves the clock by dt seconds, then lets location and camera feeds catch up and draws the
    // compass's jitter for the frame.
    void advance(float dt);
    // Degrees; see PhonePose for the axes and signs.
    void setPose(float yaw, float pitch, float roll) { pose_ = PhonePose(yaw, pitch, roll); }
    const PhonePose& pose() const { return pose_; }
    // The Earth's field at a place (latitude, longitude in degrees) on a date, asked again
    // whenever the phone's place or date changes; none keeps the compass's field as it is.
    using FieldModel =
        std::function<EarthField(double latitude, double longitude, const CivilDate& date)>;
    void setFieldModel(FieldModel model);
    // The sun and the moon over a place (latitude, longitude in degrees) at a UTC time (seconds
    // since 1970), asked again for the camera once a simulated second or when the place moves.
    using SkyModel = std::function<SimSkyBodies(double latitude, double longitude, double utc)>;
    void setSkyModel(SkyModel model);
    // Magnetic declination, degrees east positive: true heading = magnetic heading + it. A
    // declination set by hand stays: it ends the field model.
    void setDeclination(float degrees);

    const SimClock& clock() const { return clock_; }
    SimUtcClock& utcClock() { return utcClock_; }
    SimGyroscope& gyroscope() { return gyroscope_; }
    SimCompass& compass() { return compass_; }
    SimAccelerometer& accelerometer() { return accelerometer_; }
    SimDeviceOrientation& deviceOrientation() { return deviceOrientation_; }
    SimLocation& location() { return location_; }
    SimCamera& camera() { return camera_; }
    SimVibration& vibration() { return vibration_; }
    TouchQueue& input() { return input_; }
    SimAudio& audio() { return audio_; }
    SimSystem& system() { return system_; }
    SimReceiver& receiver() { return receiver_; }

private:
    // Where and when a model was last asked: a place and a time (days or seconds).
    struct Asked {
        double latitude;
        double longitude;
        double when;
    };
    // Whether a model must be asked again now: never asked, the place moved, or its time moved
    // by every or more. Records now when it must.
    static bool askAgain(std::optional<Asked>& last, const Asked& now, double every);
    void updateField();
    void updateSky();

    SimClock clock_;
    SimUtcClock utcClock_{clock_};
    PhonePose pose_;
    SimGyroscope gyroscope_;
    SimCompass compass_;
    SimAccelerometer accelerometer_;
    SimDeviceOrientation deviceOrientation_;
    SimLocation location_;
    SimCamera camera_;
    SimVibration vibration_;
    TouchQueue input_;
    SimAudio audio_;
    SimSystem system_{utcClock_};
    SimReceiver receiver_;
    FieldModel fieldModel_;
    std::optional<Asked> fieldAsked_;
    SkyModel skyModel_;
    std::optional<Asked> skyAsked_;
};

} // namespace dovrel
