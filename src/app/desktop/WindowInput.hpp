#pragma once

#include "backends/sdl/WindowEvent.hpp"
#include "math/Vector.hpp"

namespace dovrel {

class Log;
class SimPhone;

// What the window's mouse and keys do to the simulated phone. The mouse is finger 0; Shift or
// Ctrl held adds finger 1 at the point mirrored through the screen's centre (a pinch); Escape
// and Backspace are the back key; the arrows turn the phone's yaw and pitch and Q/E its roll
// while held, slowly with Shift; L switches location on or off as the user would, C the compass,
// M brings metal near the compass and takes it away, B adds 10° to the compass's bias.
class WindowInput {
public:
    static constexpr float turnRate = 45.0f;    // degrees a second
    static constexpr float fineTurnRate = 5.0f; // with Shift held
    static constexpr float biasStep = 10.0f;    // degrees of compass bias a B key adds
    // The window's phone starts turned this far from north: a yaw of exactly 0 is the sky view's
    // "not turned yet", which would keep its needle and hint hidden until a key is pressed.
    static constexpr float startYaw = 20.0f;

    // phone and log outlive the input.
    WindowInput(SimPhone& phone, Log& log) : phone_(phone), log_(log) {}

    // screen: the screen's size in pixels, whose origin is at the bottom left while the event's
    // is at the top left.
    void handle(const WindowEvent& event, Vec2 screen);
    // Turns the phone by the keys held over dt seconds.
    void advance(float dt);

private:
    void key(WindowKey key, bool down);
    // Puts the second finger down, moves or lifts it to follow the first and the keys.
    void updateSecondFinger(Vec2 screen);
    void logPose() const;

    static constexpr int firstFinger = 0;
    static constexpr int secondFinger = 1;

    SimPhone& phone_;
    Log& log_;
    bool fingerDown_ = false;
    Vec2 finger_;
    bool secondDown_ = false;
    bool shift_ = false;
    bool ctrl_ = false;
    bool left_ = false;
    bool right_ = false;
    bool up_ = false;
    bool down_ = false;
    bool rollLeft_ = false;
    bool rollRight_ = false;
};

} // namespace dovrel
