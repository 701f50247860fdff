/*
 * Drives the simulated location service through its states by advancing a phone in fixed frames. A
 * start puts the service into Initializing, and frames then carry it to Running or Failed once the
 * initialising time has passed. Stopping, disabling and failing act at once, without a frame. The
 * default wait of 1.5 s is 90 frames, so the tests stop one frame short where the exact moment
 * matters.
 */
#include "backends/sim/SimPhone.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

constexpr float frame = 1.0f / 60.0f;

class SimLocationTest : public testing::Test {
protected:
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            phone.advance(frame);
        }
    }
    LocationStatus status() { return phone.location().status(); }

    SimPhone phone;
};

TEST_F(SimLocationTest, StartInitialisesThenRunsWithTheFix) {
    SimLocation& location = phone.location();
    EXPECT_TRUE(location.isEnabledByUser());
    EXPECT_EQ(status(), LocationStatus::Stopped);
    // Time before the start must not count towards the wait: with these 30 frames included, the
    // service would be running after 60 more.
    frames(30);
    location.start();
    EXPECT_EQ(status(), LocationStatus::Initializing);
    frames(89);
    EXPECT_EQ(status(), LocationStatus::Initializing) << "1.5 s is 90 frames";
    location.start(); // starting again does not restart the wait
    // Frame 90 since the first start. Had the second start reset the wait, 89 more frames would be
    // needed.
    frames(1);
    ASSERT_EQ(status(), LocationStatus::Running);
    EXPECT_EQ(location.lastFix().latitude, 48.858258f);
    EXPECT_EQ(location.lastFix().longitude, 2.295202f);
    EXPECT_DOUBLE_EQ(location.lastFix().timestamp,
                     SimLocation::clockEpochSeconds + phone.clock().now());

    location.setFix(-33.86, 151.21);
    EXPECT_EQ(location.lastFix().latitude, -33.86f) << "a running service moves at once";
    location.stop();
    EXPECT_EQ(status(), LocationStatus::Stopped);
    location.setFix(10.0, 20.0);
    EXPECT_EQ(location.lastFix().latitude, -33.86f) << "a stopped service keeps its last fix";
}

TEST_F(SimLocationTest, InitialisingTimeIsSettable) {
    phone.location().setInitialisingTime(3.0f);
    phone.location().start();
    // 3.0 s is 180 frames, so frame 179 is the last one that still waits.
    frames(179);
    EXPECT_EQ(status(), LocationStatus::Initializing);
    frames(1);
    EXPECT_EQ(status(), LocationStatus::Running);

    phone.location().stop();
    phone.location().setInitialisingTime(0.0f);
    phone.location().start();
    EXPECT_EQ(status(), LocationStatus::Initializing) << "status changes only between frames";
    // A frame of zero length is enough to end a wait of zero, but some advance is still needed.
    phone.advance(0.0f);
    EXPECT_EQ(status(), LocationStatus::Running);
}

TEST_F(SimLocationTest, DisabledByUserNeverStarts) {
    phone.location().start();
    frames(90);
    phone.location().setEnabledByUser(false);
    EXPECT_EQ(status(), LocationStatus::Stopped) << "switching location off stops it";
    phone.location().start();
    // Well past the 90 frames of a normal wait, so a start that was merely delayed would show up
    // here.
    frames(200);
    EXPECT_FALSE(phone.location().isEnabledByUser());
    EXPECT_EQ(status(), LocationStatus::Stopped);

    phone.location().setEnabledByUser(true);
    phone.location().start();
    frames(90);
    EXPECT_EQ(status(), LocationStatus::Running);
}

TEST_F(SimLocationTest, FailingServiceFailsEveryStartUntilCleared) {
    phone.location().start();
    frames(90);
    phone.location().setFailing(true);
    EXPECT_EQ(status(), LocationStatus::Failed);
    // A failing service still goes through the whole wait and reports the failure only at its end.
    phone.location().start();
    EXPECT_EQ(status(), LocationStatus::Initializing);
    frames(90);
    EXPECT_EQ(status(), LocationStatus::Failed);

    phone.location().setFailing(false);
    EXPECT_EQ(status(), LocationStatus::Failed) << "clearing does not restart it";
    phone.location().start();
    frames(90);
    EXPECT_EQ(status(), LocationStatus::Running);
}

} // namespace
} // namespace dovrel
