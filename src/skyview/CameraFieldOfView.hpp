#pragma once

#include "platform/Services.hpp"

namespace dovrel {

// The field of view of the camera picture behind the sky view: degrees across the screen's
// height, the view camera's vertical field of view. Browsers do not report it, so it is a
// preference the user corrects on the sky view, and without one the camera's own figure where
// the platform knows it (the simulated phone), else a default for phones.
class CameraFieldOfView {
public:
    CameraFieldOfView() = delete;

    // The default: a phone's main camera has a focal length of about 25 mm in 35 mm terms, on a
    // 4:3 sensor, which in those terms is 34.6 x 26 mm (the 36 x 24 mm frame's diagonal). The sky
    // view asks for a square picture, which the browser cuts from the middle of the 4:3 one: the
    // screen's height spans the sensor's short side, 2 atan(13 / 25) = 55 degrees. A browser
    // that keeps the whole portrait picture shows its long side, 2 atan(17.3 / 25) = 69 degrees:
    // the user corrects it.
    static constexpr float phoneDefault = 55.0f;
    static constexpr float smallest = 30.0f;
    static constexpr float largest = 90.0f;

    // The stored correction; a stored value that is not a float from smallest to largest is
    // ignored with a log line. Without one, the camera's own figure, else phoneDefault.
    static float initial(const Services& services);
    // Keeps degrees, brought into the range, as the user's correction; gives what was kept.
    static float store(Preferences& preferences, float degrees);
    static float clamped(float degrees);
    // The field of view after a pinch: the picture scaled by the fingers' distance now over
    // their distance at the start, from the field of view at the start (neither distance 0).
    static float pinched(float startDegrees, float startDistance, float distance);
};

} // namespace dovrel
