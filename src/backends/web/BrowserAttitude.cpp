#include "backends/web/BrowserAttitude.hpp"

#include "backends/phone/WrapDegrees.hpp"
#include "math/Quaternion.hpp"

#include <cmath>

namespace dovrel {

namespace {

// Share of a new compass reading in the anchor: the compass is noisier than the gyroscope that
// carries the relative attitude, so the anchor follows it over a few events.
constexpr float anchorWeight = 0.2f;

// A vector of the east-north-up frame in the application's world axes (x east, y up, z north).
Vec3 worldOf(Vec3 enu) {
    return {enu.x, enu.z, enu.y};
}

} // namespace

PhonePose BrowserAttitude::poseOf(float alpha, float beta, float gamma) {
    const float a = toRadians(alpha);
    const float b = toRadians(beta);
    const float g = toRadians(gamma);
    const float ca = std::cos(a), sa = std::sin(a);
    const float cb = std::cos(b), sb = std::sin(b);
    const float cg = std::cos(g), sg = std::sin(g);
    // Columns of Rz(alpha) Rx(beta) Ry(gamma): the device's y and z axes in east-north-up.
    const Vec3 deviceY{-sa * cb, ca * cb, sb};
    const Vec3 deviceZ{ca * sg + sa * sb * cg, sa * sg - ca * sb * cg, cb * cg};
    // The back camera looks along -z with the device's y as its up.
    const Quat camera = lookRotation(worldOf(deviceZ * -1.0f), worldOf(deviceY));
    const Vec3 e = toEuler(camera); // camera = E(-pitch, yaw, -roll)
    return PhonePose(e.y, -e.x, -e.z);
}

void BrowserAttitude::take(const OrientationEvent& event, float declination) {
    // alpha grows anticlockwise seen from above, headings clockwise: turning alpha by d turns
    // the heading by -d.
    float magneticAlpha = event.alpha;
    if (!event.absolute && event.compassHeading) {
        const float ownHeading = poseOf(event.alpha, event.beta, event.gamma).heading();
        const float offset = toRadians(ownHeading - *event.compassHeading);
        if (!anchorCos_) {
            anchorCos_ = std::cos(offset);
            anchorSin_ = std::sin(offset);
        } else {
            const float c = *anchorCos_ + anchorWeight * (std::cos(offset) - *anchorCos_);
            const float s = anchorSin_ + anchorWeight * (std::sin(offset) - anchorSin_);
            const float norm = std::hypot(c, s);
            if (norm > 1e-6f) {
                anchorCos_ = c / norm;
                anchorSin_ = s / norm;
            }
        }
    }
    northKnown_ = event.absolute || anchorCos_.has_value();
    if (!northKnown_) {
        pose_ = poseOf(event.alpha, event.beta, event.gamma);
        magneticHeading_.reset();
        return;
    }
    if (!event.absolute) {
        magneticAlpha = event.alpha + toDegrees(std::atan2(anchorSin_, *anchorCos_));
    }
    pose_ = poseOf(magneticAlpha - declination, event.beta, event.gamma);
    magneticHeading_ = wrapDegrees(pose_->heading() - declination);
}

} // namespace dovrel
