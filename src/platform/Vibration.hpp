#pragma once

namespace dovrel {

class Vibration {
public:
    virtual ~Vibration() = default;
    // One short vibration.
    virtual void vibrate() = 0;
};

} // namespace dovrel
