#pragma once

namespace dovrel {

// The permissions that browsers give only from a user gesture: on the first tap anywhere on the
// page, iOS's motion and orientation permissions are asked for (DeviceOrientationEvent and
// DeviceMotionEvent.requestPermission) and the audio context is resumed. Location and camera
// ask by themselves when first used. A refusal leaves the sensor silent, which the application
// reports with its own messages.
class WebPermissions {
public:
    // Listens for the first tap; once per page.
    static void askOnFirstTap();
    // "granted", "denied" or "prompt" for motion; "granted" where no permission is needed.
    static const char* motionState();
};

} // namespace dovrel
