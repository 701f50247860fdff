/*
 * Turns window events into touches, held-key flags and sensor switches on the simulated phone.
 * handle() acts on one event at a time and then brings the second finger in line with the first
 * and with Shift and Ctrl. The turn keys only set flags; advance() reads them and moves the pose
 * by rate times time, so the speed of a turn does not depend on key repeats.
 */
#include "app/desktop/WindowInput.hpp"

#include "backends/sim/SimPhone.hpp"
#include "platform/Log.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace dovrel {

namespace {

float axis(bool negative, bool positive) {
    // Opposite keys held together cancel out: both give 0, the positive one alone 1, the negative
    // one alone -1.
    return static_cast<float>(static_cast<int>(positive) - static_cast<int>(negative));
}

// Degrees in [0, 360).
float wrapTurn(float degrees) {
    // fmod keeps the sign of its first argument: 370 gives 10, but -10 stays -10 and needs the
    // full turn added to become 350.
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

// Degrees in [-180, 180).
float wrapHalfTurn(float degrees) {
    // The shift by half a turn moves the seam to the far side: 190 becomes 370, wraps to 10 and
    // ends as -170; 180 itself ends as -180.
    return wrapTurn(degrees + 180.0f) - 180.0f;
}

std::string whole(float degrees) {
    // Rounding comes after wrapping, so a yaw of 359.6 is logged as 360.
    return std::to_string(std::lround(degrees));
}

} // namespace

void WindowInput::handle(const WindowEvent& event, Vec2 screen) {
    using Kind = WindowEvent::Kind;
    TouchQueue& input = phone_.input();
    // On a screen 960 high, an event 100 below the top becomes a point 860 above the bottom.
    const Vec2 point{event.x, screen.y - event.y};
    switch (event.kind) {
    case Kind::PointerDown:
        fingerDown_ = true;
        finger_ = point;
        input.press(firstFinger, point);
        break;
    case Kind::PointerMove:
        // Moves without a button held are mere hovering and must not reach the touch queue.
        if (fingerDown_) {
            finger_ = point;
            input.move(firstFinger, point);
        }
        break;
    case Kind::PointerUp:
        if (fingerDown_) {
            // The release carries no position, so the finger is first moved to where it was
            // lifted.
            input.move(firstFinger, point);
            input.release(firstFinger);
            fingerDown_ = false;
        }
        break;
    case Kind::KeyDown:
        // Without this test a held L, C or M would toggle over and over, and a held B would keep
        // adding bias.
        if (!event.repeat) {
            key(event.key, true);
        }
        break;
    case Kind::KeyUp:
        key(event.key, false);
        break;
    case Kind::Close:
    case Kind::Resized:
    case Kind::Exposed:
        break;
    }
    // Runs after each event, since a press, a move, a lift and a change of Shift or Ctrl can all
    // alter the second finger.
    updateSecondFinger(screen);
}

void WindowInput::key(WindowKey key, bool down) {
    // Compared with the flags after the switch, so that the pose is logged once, when the last
    // turn key is let go, and not at each step of the turn.
    const bool wasTurning = left_ || right_ || up_ || down_ || rollLeft_ || rollRight_;
    switch (key) {
    case WindowKey::Escape:
    case WindowKey::Backspace:
        if (down) {
            phone_.input().pressBack();
        }
        break;
    case WindowKey::Shift:
        shift_ = down;
        break;
    case WindowKey::Ctrl:
        ctrl_ = down;
        break;
    case WindowKey::Left:
        left_ = down;
        break;
    case WindowKey::Right:
        right_ = down;
        break;
    case WindowKey::Up:
        up_ = down;
        break;
    case WindowKey::Down:
        down_ = down;
        break;
    case WindowKey::Q:
        rollLeft_ = down;
        break;
    case WindowKey::E:
        rollRight_ = down;
        break;
    case WindowKey::L:
        if (down) {
            SimLocation& location = phone_.location();
            location.setEnabledByUser(!location.isEnabledByUser());
            log_.info(std::string("location switched ") +
                      (location.isEnabledByUser() ? "on" : "off"));
        }
        break;
    case WindowKey::C:
        if (down) {
            SimCompass& compass = phone_.compass();
            const bool on = compass.mode() != SimCompass::Mode::On;
            compass.setMode(on ? SimCompass::Mode::On : SimCompass::Mode::Off);
            log_.info(std::string("compass ") + (on ? "on" : "off"));
        }
        break;
    case WindowKey::M:
        if (down) {
            SimCompass& compass = phone_.compass();
            // Leaving Disturbed leads to On whatever came before: a compass that was off is on
            // after M has been pressed twice.
            const bool metal = compass.mode() != SimCompass::Mode::Disturbed;
            compass.setMode(metal ? SimCompass::Mode::Disturbed : SimCompass::Mode::On);
            log_.info(metal ? "compass disturbed" : "compass on");
        }
        break;
    case WindowKey::B:
        if (down) {
            SimCompass& compass = phone_.compass();
            compass.setBias(compass.bias() + biasStep);
            log_.info("compass bias " + whole(compass.bias()) + "°");
        }
        break;
    case WindowKey::P:
    case WindowKey::F12:
    case WindowKey::Other:
        break;
    }
    const bool turning = left_ || right_ || up_ || down_ || rollLeft_ || rollRight_;
    if (wasTurning && !turning) {
        logPose();
    }
}

void WindowInput::updateSecondFinger(Vec2 screen) {
    TouchQueue& input = phone_.input();
    const bool wanted = fingerDown_ && (shift_ || ctrl_);
    // Size minus point mirrors through the centre: on a 540 by 960 screen, (100, 200) gives (440,
    // 760).
    const Vec2 mirrored = screen - finger_;
    if (wanted && !secondDown_) {
        input.press(secondFinger, mirrored);
    } else if (wanted) {
        input.move(secondFinger, mirrored);
    } else if (secondDown_) {
        input.release(secondFinger);
    }
    // Kept for the next call, so that each press of the second finger is followed by moves and one
    // release, even if Shift is swapped for Ctrl on the way.
    secondDown_ = wanted;
}

void WindowInput::advance(float dt) {
    const float step = (shift_ ? fineTurnRate : turnRate) * dt;
    const float yaw = axis(left_, right_) * step;
    const float pitch = axis(down_, up_) * step;
    const float roll = axis(rollLeft_, rollRight_) * step;
    if (yaw == 0.0f && pitch == 0.0f && roll == 0.0f) {
        return;
    }
    const PhonePose& pose = phone_.pose();
    // Yaw and roll go round while pitch stops at its ends. A step of 0.75 takes a yaw of 359.5 to
    // 0.25, but a pitch of 89.5 to 90.
    phone_.setPose(wrapTurn(pose.yaw() + yaw), std::clamp(pose.pitch() + pitch, -90.0f, 90.0f),
                   wrapHalfTurn(pose.roll() + roll));
}

void WindowInput::logPose() const {
    const PhonePose& pose = phone_.pose();
    log_.info("pose " + whole(pose.yaw()) + " " + whole(pose.pitch()) + " " + whole(pose.roll()));
}

} // namespace dovrel
