#pragma once

#include "backends/phone/EarthField.hpp"
#include "backends/phone/PhonePose.hpp"
#include "math/Vector.hpp"
#include "platform/Accelerometer.hpp"
#include "platform/Compass.hpp"
#include "platform/DeviceOrientation.hpp"
#include "platform/Gyroscope.hpp"

#include <optional>

namespace dovrel {

// The browser's motion events, read once a frame by pump():
//  - the phone's attitude from "deviceorientationabsolute" where the browser has it (Chrome on
//    Android), else from "deviceorientation" (alpha, beta, gamma: the device frame turned from
//    the earth's east-north-up frame by Rz(alpha) Rx(beta) Ry(gamma)). It becomes the same pose
//    the simulated phone models (PhonePose), so the gyroscope's attitude and gravity and the
//    compass heading follow the same conventions on every platform;
//  - the compass heading: "webkitCompassHeading" on iOS (degrees from magnetic north), else the
//    heading of the absolute attitude. Both browsers measure it from magnetic north (Android's
//    rotation vector and iOS's compass are magnetic), so the true heading adds the declination
//    that the application sets from the magnetic model at the location fix;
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

    void pump();

    // The attitude when the browser has sent one, else nothing.
    const std::optional<PhonePose>& pose() const { return pose_; }
    bool absolute() const { return absolute_; }
    // Degrees clockwise from magnetic north of the phone's heading, when known.
    std::optional<float> magneticHeading() const { return heading_; }
    // Acceleration in g (device axes), gravity pointing down; zero before any event.
    Vec3 acceleration() const { return acceleration_; }
    Vec3 gravity() const;

private:
    std::optional<PhonePose> pose_;
    bool absolute_ = false;
    std::optional<float> heading_;
    Vec3 acceleration_;
    bool motion_ = false;
};

// The pose of a phone whose browser reports the orientation angles alpha, beta and gamma in
// degrees (W3C device orientation).
PhonePose poseFromDeviceOrientation(float alpha, float beta, float gamma);

class WebGyroscope final : public Gyroscope {
public:
    explicit WebGyroscope(const WebMotion& motion) : motion_(motion) {}
    // Present once the browser has sent an attitude.
    bool present() const override { return motion_.pose().has_value(); }
    bool enabled() const override { return enabled_ && present(); }
    void setEnabled(bool on) override { enabled_ = on; }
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

    // The Earth's field at the site; until it is set, that of the simulated compass.
    void setField(const EarthField& field) { field_ = field; }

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
