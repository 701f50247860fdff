#pragma once

#include "backends/phone/EarthField.hpp"
#include "backends/phone/PhonePose.hpp"
#include "backends/web/BrowserAttitude.hpp"
#include "math/Vector.hpp"
#include "platform/Accelerometer.hpp"
#include "platform/Compass.hpp"
#include "platform/DeviceOrientation.hpp"
#include "platform/Gyroscope.hpp"

#include <optional>

namespace dovrel {

// The browser's motion events, read once a frame by pump():
//  - the phone's attitude from "deviceorientationabsolute" where the browser has it (Chrome on
//    Android), else from "deviceorientation" anchored by its "webkitCompassHeading" (iOS).
//    BrowserAttitude turns it into the pose against true north that the simulated phone models
//    (PhonePose), so the gyroscope's attitude and gravity and the compass heading follow the same
//    conventions on every platform, on every pose of the phone. Both browsers measure from
//    magnetic north (Android's rotation vector and iOS's compass are magnetic): the declination
//    that the device sets from the magnetic model at the site turns it to true north. Without
//    either, the attitude is the browser's own and north is not known;
//  - the compass heading: that of the pose, while north is known;
//  - the acceleration from "devicemotion" (accelerationIncludingGravity, m/s^2, which at rest
//    points up out of a phone lying screen up) turned into g pointing down, as the platform's
//    accelerometer reports it; without motion events, gravity from the attitude.
// The browser gives no magnetometer: the compass's raw vector is the field the application sets
// (declination, inclination, strength) turned into the device's axes.
class WebMotion {
public:
    WebMotion();
    ~WebMotion();
    WebMotion(const WebMotion&) = delete;
    WebMotion& operator=(const WebMotion&) = delete;

    // declination: degrees, east positive, of magnetic north at the site.
    void pump(float declination);

    // The attitude when the browser has sent one, else nothing.
    const std::optional<PhonePose>& pose() const { return attitude_.pose(); }
    // The attitude is measured from true north.
    bool northKnown() const { return attitude_.northKnown(); }
    // Degrees clockwise from magnetic north of the phone's heading, when known.
    std::optional<float> magneticHeading() const { return attitude_.magneticHeading(); }
    // Acceleration in g (device axes), gravity pointing down; zero before any event.
    Vec3 acceleration() const { return acceleration_; }
    Vec3 gravity() const;

private:
    BrowserAttitude attitude_;
    Vec3 acceleration_;
    bool motion_ = false;
};

class WebGyroscope final : public Gyroscope {
public:
    explicit WebGyroscope(const WebMotion& motion) : motion_(motion) {}
    // Present once the browser has sent an attitude.
    bool present() const override { return motion_.pose().has_value(); }
    bool enabled() const override { return enabled_ && present(); }
    void setEnabled(bool on) override { enabled_ = on; }
    bool northKnown() const override { return motion_.northKnown(); }
    Quat attitude() const override;
    Vec3 gravity() const override;

private:
    const WebMotion& motion_;
    bool enabled_ = false;
};

class WebCompass final : public Compass {
public:
    explicit WebCompass(const WebMotion& motion) : motion_(motion) {}
    bool enabled() const override { return enabled_ && motion_.magneticHeading().has_value(); }
    void setEnabled(bool on) override { enabled_ = on; }
    Vec3 rawVector() const override;
    float magneticHeading() const override;
    float trueHeading() const override;

    // The Earth's field at the site; until it is set, that of the simulated compass (EarthField).
    void setField(const EarthField& field) { field_ = field; }
    const EarthField& field() const { return field_; }

private:
    const WebMotion& motion_;
    bool enabled_ = false;
    EarthField field_;
};

class WebAccelerometer final : public Accelerometer {
public:
    explicit WebAccelerometer(const WebMotion& motion) : motion_(motion) {}
    Vec3 acceleration() const override { return motion_.acceleration(); }

private:
    const WebMotion& motion_;
};

class WebDeviceOrientation final : public DeviceOrientation {
public:
    explicit WebDeviceOrientation(const WebMotion& motion) : motion_(motion) {}
    Orientation orientation() const override;

private:
    const WebMotion& motion_;
};

} // namespace dovrel
