/*
 * Feeds hand-made window events to WindowInput and checks what they do to a simulated phone: its
 * touches, back key, pose, location switch and compass. Pointer events show up as touches only
 * once the phone's input is pumped, one pump standing for one frame, so tests send first and pump
 * afterwards. Held turning keys act through advance, which is given the seconds that pass. The
 * switch keys take effect as soon as they are handled, and the log's last line tells the new
 * state.
 */
#include "app/desktop/WindowInput.hpp"

#include "backends/host/StreamLog.hpp"
#include "backends/sim/SimPhone.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

// Events measure y down from the top, touches measure it up from the bottom, so this height is
// what converts one to the other.
constexpr Vec2 screen{540.0f, 960.0f};

using Kind = WindowEvent::Kind;

WindowEvent pointer(Kind kind, float x, float y) {
    return {kind, x, y};
}
WindowEvent keyDown(WindowKey key, bool repeat = false) {
    return {Kind::KeyDown, 0.0f, 0.0f, key, repeat};
}
WindowEvent keyUp(WindowKey key) {
    return {Kind::KeyUp, 0.0f, 0.0f, key};
}

class WindowInputTest : public testing::Test {
protected:
    void send(std::initializer_list<WindowEvent> events) {
        for (const WindowEvent& e : events) {
            input.handle(e, screen);
        }
    }
    // One frame's touches.
    const std::vector<Touch>& pump() {
        // The reference is to the phone's own list. Tests that look at several fingers copy it
        // into a local, and pump()[0] needs at least one touch to be there.
        phone.input().pump();
        return phone.input().touches();
    }

    // The phone and log come before input because members are built in declaration order and
    // input's constructor takes both.
    SimPhone phone;
    StreamLog log{nullptr};
    WindowInput input{phone, log};
};

TEST_F(WindowInputTest, TheMouseIsOneFingerInScreenPixelsFromTheBottomLeft) {
    send({pointer(Kind::PointerDown, 100.0f, 200.0f)});
    auto touches = pump();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    // 960 - 200 = 760.
    EXPECT_EQ(touches[0].position, (Vec2{100.0f, 760.0f}));

    EXPECT_EQ(pump()[0].phase, TouchPhase::Stationary);

    send({pointer(Kind::PointerMove, 110.0f, 180.0f)});
    touches = pump();
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    // The window's y falls from 200 to 180, so the touch rises from 760 to 780: a delta of +20.
    EXPECT_EQ(touches[0].deltaPosition, (Vec2{10.0f, 20.0f}));

    send({pointer(Kind::PointerUp, 110.0f, 180.0f)});
    EXPECT_EQ(pump()[0].phase, TouchPhase::Ended);
    // An ended touch is listed for one pump and is gone at the next.
    EXPECT_TRUE(pump().empty());
}

TEST_F(WindowInputTest, AClickWithinOneFrameStillShowsEveryPhase) {
    // Both events arrive before any pump, yet the release has to wait for the second one, or the
    // press would never be seen.
    send({pointer(Kind::PointerDown, 50.0f, 60.0f), pointer(Kind::PointerUp, 50.0f, 60.0f)});
    EXPECT_EQ(pump()[0].phase, TouchPhase::Began);
    EXPECT_EQ(pump()[0].phase, TouchPhase::Ended);
}

TEST_F(WindowInputTest, ShiftOrCtrlHoldsASecondFingerAtTheMirroredPoint) {
    for (const WindowKey key : {WindowKey::Shift, WindowKey::Ctrl}) {
        send({keyDown(key), pointer(Kind::PointerDown, 100.0f, 200.0f)});
        auto touches = pump();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[1].id, 1);
        // Mirrored through the centre (270, 480): the first finger is at (100, 760), so the second
        // is at (540 - 100, 960 - 760).
        EXPECT_EQ(touches[1].position, (Vec2{440.0f, 200.0f}));

        // Moving towards the centre brings both fingers closer: a pinch.
        send({pointer(Kind::PointerMove, 200.0f, 400.0f)});
        touches = pump();
        EXPECT_EQ(touches[0].position, (Vec2{200.0f, 560.0f}));
        EXPECT_EQ(touches[1].position, (Vec2{340.0f, 400.0f}));
        EXPECT_EQ(touches[1].phase, TouchPhase::Moved);

        // Letting go of the key lifts only the second finger; the mouse button is still down, so
        // the first stays.
        send({keyUp(key)});
        touches = pump();
        EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
        EXPECT_EQ(touches[1].phase, TouchPhase::Ended);

        // Lifts the first finger too and drains the list, so that the next key starts with no
        // touches.
        send({pointer(Kind::PointerUp, 200.0f, 400.0f)});
        EXPECT_EQ(pump().size(), 1u);
        EXPECT_TRUE(pump().empty());
    }
}

TEST_F(WindowInputTest, EscapeAndBackspaceAreTheBackKey) {
    for (const WindowKey key : {WindowKey::Escape, WindowKey::Backspace}) {
        send({keyDown(key)});
        pump();
        EXPECT_TRUE(phone.input().backKeyDown());
        send({keyDown(key, true), keyUp(key)});
        pump();
        EXPECT_FALSE(phone.input().backKeyDown()) << "a held key is one back press";
    }
}

TEST_F(WindowInputTest, HeldKeysTurnThePhone) {
    struct Case {
        WindowKey key;
        float seconds;
        PhonePose expected;
    };
    // A full-rate key turns 45 degrees a second. Left gives -45, which is 315; Down would reach
    // -135 but stops at -90; Q gives -225, and adding 360 makes 135.
    const std::vector<Case> cases{
        {WindowKey::Right, 1.0f, {45.0f, 0.0f, 0.0f}},
        {WindowKey::Left, 1.0f, {315.0f, 0.0f, 0.0f}}, // yaw wraps into [0, 360)
        {WindowKey::Up, 1.0f, {0.0f, 45.0f, 0.0f}},
        {WindowKey::Down, 3.0f, {0.0f, -90.0f, 0.0f}}, // pitch stops at the vertical
        {WindowKey::E, 1.0f, {0.0f, 0.0f, 45.0f}},
        {WindowKey::Q, 5.0f, {0.0f, 0.0f, 135.0f}}, // roll wraps into [-180, 180)
        {WindowKey::Other, 1.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // One phone serves all the cases, so each starts again from the zero pose.
        phone.setPose(0.0f, 0.0f, 0.0f);
        send({keyDown(c.key)});
        for (int i = 0; i < 10; ++i) {
            input.advance(c.seconds / 10.0f);
        }
        send({keyUp(c.key)});
        // A further second after the release must add nothing, or the pose would overshoot the
        // expected one.
        input.advance(1.0f);
        const PhonePose& pose = phone.pose();
        EXPECT_NEAR(pose.yaw(), c.expected.yaw(), 1e-3f) << static_cast<int>(c.key);
        EXPECT_NEAR(pose.pitch(), c.expected.pitch(), 1e-3f) << static_cast<int>(c.key);
        EXPECT_NEAR(pose.roll(), c.expected.roll(), 1e-3f) << static_cast<int>(c.key);
    }
    // This line is from the Q case: neither the pose reset nor the Other key after it logged a
    // newer one.
    EXPECT_EQ(log.lines().back().text, "pose 0 0 135");
}

// With Shift held the arrows turn the phone in fine steps.
TEST_F(WindowInputTest, ShiftWithAnArrowTurnsInFineSteps) {
    phone.setPose(30.0f, 0.0f, 0.0f);
    send({keyDown(WindowKey::Shift), keyDown(WindowKey::Right)});
    input.advance(1.0f);
    // Right is released before Up goes down, so yaw gets the full second and pitch only the half
    // second.
    send({keyUp(WindowKey::Right), keyDown(WindowKey::Up)});
    input.advance(0.5f);
    send({keyUp(WindowKey::Up), keyUp(WindowKey::Shift)});
    EXPECT_NEAR(phone.pose().yaw(), 30.0f + WindowInput::fineTurnRate, 1e-3f);
    EXPECT_NEAR(phone.pose().pitch(), WindowInput::fineTurnRate * 0.5f, 1e-3f);
    EXPECT_LT(WindowInput::fineTurnRate, WindowInput::turnRate / 5.0f);
}

TEST_F(WindowInputTest, LSwitchesLocationCTheCompassAndMTheMetalNearby) {
    send({keyDown(WindowKey::L), keyUp(WindowKey::L)});
    EXPECT_FALSE(phone.location().isEnabledByUser());
    send({keyDown(WindowKey::L, true)});
    EXPECT_FALSE(phone.location().isEnabledByUser()) << "a repeat is no new press";
    // No release came after the repeat above: a key-down not marked as a repeat counts as a new
    // press by itself.
    send({keyDown(WindowKey::L)});
    EXPECT_TRUE(phone.location().isEnabledByUser());

    send({keyDown(WindowKey::C)});
    EXPECT_EQ(phone.compass().mode(), SimCompass::Mode::Off);
    send({keyDown(WindowKey::C)});
    EXPECT_EQ(phone.compass().mode(), SimCompass::Mode::On);

    send({keyDown(WindowKey::M), keyUp(WindowKey::M)});
    EXPECT_EQ(phone.compass().mode(), SimCompass::Mode::Disturbed);
    EXPECT_EQ(log.lines().back().text, "compass disturbed");
    send({keyDown(WindowKey::M, true)});
    EXPECT_EQ(phone.compass().mode(), SimCompass::Mode::Disturbed) << "a repeat is no new press";
    send({keyDown(WindowKey::M)});
    EXPECT_EQ(phone.compass().mode(), SimCompass::Mode::On);
    EXPECT_EQ(log.lines().back().text, "compass on");

    // Press, release and repeat together add one step of 10 degrees; the next real press makes it
    // 20.
    send({keyDown(WindowKey::B), keyUp(WindowKey::B), keyDown(WindowKey::B, true)});
    EXPECT_EQ(phone.compass().bias(), 10.0f) << "a repeat is no new press";
    send({keyDown(WindowKey::B)});
    EXPECT_EQ(phone.compass().bias(), 20.0f);
    EXPECT_EQ(log.lines().back().text, "compass bias 20°");
}

} // namespace
} // namespace dovrel
