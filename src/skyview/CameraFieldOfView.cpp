/*
 * Chooses the starting field of view from the stored preference, then the first camera's own
 * figure, then the default. A figure outside the range is passed over there, whereas storing and
 * pinching clamp theirs into it, so whatever store writes is accepted by initial later.
 */
#include "skyview/CameraFieldOfView.hpp"

#include "core/PreferenceKeys.hpp"
#include "math/Angles.hpp"
#include "text/NumberWriter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dovrel {

namespace {

bool inRange(float degrees) {
    return std::isfinite(degrees) && degrees >= CameraFieldOfView::smallest &&
           degrees <= CameraFieldOfView::largest;
}

} // namespace

float CameraFieldOfView::initial(const Services& services) {
    Preferences& preferences = services.preferences;
    if (preferences.hasKey(PreferenceKeys::cameraFieldOfView)) {
        // Any other type reads as the fallback, NaN.
        const float stored = preferences.getFloat(PreferenceKeys::cameraFieldOfView,
                                                  std::numeric_limits<float>::quiet_NaN());
        if (inRange(stored)) {
            return stored;
        }
        services.log.info("Stored " + std::string(PreferenceKeys::cameraFieldOfView) +
                          " ignored: not a number of degrees from " + writeGeneral(smallest, 7) +
                          " to " + writeGeneral(largest, 7));
    }
    const std::vector<std::string> cameras = services.camera.devices();
    if (!cameras.empty()) {
        // Only the first listed camera is asked; no figure, or one out of range, leads on to the
        // default.
        if (const auto own = services.camera.fieldOfView(cameras.front()); own && inRange(*own)) {
            return *own;
        }
    }
    return phoneDefault;
}

float CameraFieldOfView::store(Preferences& preferences, float degrees) {
    const float kept = clamped(degrees);
    preferences.setFloat(PreferenceKeys::cameraFieldOfView, kept);
    return kept;
}

float CameraFieldOfView::clamped(float degrees) {
    // NaN has to be caught first, because std::clamp would hand it through; an infinite value also
    // gives the default, not a limit.
    return std::isfinite(degrees) ? std::clamp(degrees, smallest, largest) : phoneDefault;
}

float CameraFieldOfView::pinched(float startDegrees, float startDistance, float distance) {
    // Spreading the fingers enlarges what is shown: the half-angle's tangent shrinks by the
    // fingers' ratio.
    const float halfTangent = std::tan(startDegrees * 0.5f * radiansPerDegree);
    // From 60 degrees, fingers moving from 100 to 200 apart halve tan 30 = 0.577 to 0.289, which
    // gives about 32.2 degrees.
    return clamped(2.0f * std::atan(halfTangent * startDistance / distance) / radiansPerDegree);
}

} // namespace dovrel
