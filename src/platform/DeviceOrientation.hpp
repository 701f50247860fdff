/*
 * Tells callers how the device is held, through a read-only query that may answer Unknown.
 */
#pragma once

namespace dovrel {

enum class Orientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};

class DeviceOrientation {
public:
    virtual ~DeviceOrientation() = default;
    virtual Orientation orientation() const = 0;
};

} // namespace dovrel
