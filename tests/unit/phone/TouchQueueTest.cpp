/*
 * Checks how queued finger events and back key presses turn into what a game sees frame by frame.
 * The tests queue events and then call pump(), which stands for one frame; touches and the back
 * key are read after it. Each test gets a fresh TouchQueue from the fixture, so none depends on
 * another.
 */
#include "backends/phone/TouchQueue.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

class TouchQueueTest : public testing::Test {
protected:
    // ASSERT needs a void function, so the size check is an EXPECT. Call this again after each
    // pump() instead of keeping the reference.
    const Touch& only() {
        EXPECT_EQ(input.touches().size(), 1u);
        return input.touches().front();
    }
    TouchQueue input;
};

TEST_F(TouchQueueTest, FingerGoesThroughEveryPhase) {
    input.press(3, {100, 200});
    input.pump();
    EXPECT_EQ(only().id, 3);
    EXPECT_EQ(only().phase, TouchPhase::Began);
    EXPECT_EQ(only().position, (Vec2{100, 200}));
    EXPECT_EQ(only().deltaPosition, Vec2{});
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointer(), (Vec2{100, 200}));

    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Stationary);

    // Both moves merge into one frame: from {100, 200} to {130, 190} is {30, -10}, not the last
    // step {20, -5}.
    input.move(3, {110, 195});
    input.move(3, {130, 190});
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Moved);
    EXPECT_EQ(only().deltaPosition, (Vec2{30, -10})) << "travel since the last frame";
    EXPECT_EQ(input.pointer(), (Vec2{130, 190}));

    input.move(3, {130, 190});
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Stationary) << "no travel";
    EXPECT_EQ(only().deltaPosition, Vec2{});

    // The ended touch stays listed for one frame, though pointerDown() is already false.
    input.release(3);
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Ended);
    EXPECT_FALSE(input.pointerDown());

    input.pump();
    EXPECT_TRUE(input.touches().empty());
    EXPECT_EQ(input.pointer(), (Vec2{130, 190})) << "pointer stays where the finger left";
}

TEST_F(TouchQueueTest, TapWithinOneFrameStillBeginsAndEnds) {
    // The phases spread over two pumps. The move waits with the release, so the second frame
    // reports 55 - 50 = 5 of travel.
    input.press(0, {50, 60});
    input.move(0, {55, 60});
    input.release(0);
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Began);
    EXPECT_EQ(only().position, (Vec2{50, 60}));
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Ended);
    EXPECT_EQ(only().position, (Vec2{55, 60}));
    EXPECT_EQ(only().deltaPosition, (Vec2{5, 0}));
    input.pump();
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(TouchQueueTest, ReleaseAndPressAgainInOneFrameGiveTwoTouches) {
    input.press(0, {1, 1});
    input.pump();
    input.release(0);
    // The same id comes back, so the new press has to wait until Ended was shown.
    input.press(0, {9, 9});
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Ended);
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Began);
    EXPECT_EQ(only().position, (Vec2{9, 9}));
}

TEST_F(TouchQueueTest, TwoFingersKeepTheirOwnPhases) {
    input.press(0, {10, 10});
    input.pump();
    input.press(1, {300, 300});
    input.move(0, {20, 10});
    input.pump();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(input.pointer(), (Vec2{20, 10})) << "the first finger is the pointer";

    input.release(0);
    // The first pump shows finger 0 as Ended, the second drops it and leaves finger 1 as the
    // pointer.
    input.pump();
    input.pump();
    EXPECT_EQ(only().id, 1);
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointer(), (Vec2{300, 300}));
}

TEST_F(TouchQueueTest, EventsForFingersNotDownAreDropped) {
    input.move(4, {1, 2});
    input.release(4);
    input.pump();
    EXPECT_TRUE(input.touches().empty());
    EXPECT_FALSE(input.pointerDown());
    input.press(4, {5, 5});
    input.pump();
    EXPECT_EQ(only().phase, TouchPhase::Began);
}

TEST_F(TouchQueueTest, BackKeyIsDownForOneFrame) {
    EXPECT_FALSE(input.backKeyDown());
    input.pressBack();
    EXPECT_FALSE(input.backKeyDown()) << "only after the pump";
    input.pump();
    EXPECT_TRUE(input.backKeyDown());
    input.pump();
    EXPECT_FALSE(input.backKeyDown());
}

} // namespace
} // namespace dovrel
