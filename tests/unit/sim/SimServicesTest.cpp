#include "backends/sim/SimPhone.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

constexpr float frame = 1.0f / 60.0f;

TEST(SimAudio, OneShotPlaysForItsDurationAndLoopUntilStopped) {
    SimPhone phone;
    auto beep = phone.audio().load("sounds/beep");
    auto tone = phone.audio().load("sounds/tone");
    EXPECT_FALSE(beep->isPlaying());

    beep->play(false);
    tone->play(true);
    phone.advance(0.19f);
    EXPECT_TRUE(beep->isPlaying());
    phone.advance(0.02f);
    EXPECT_FALSE(beep->isPlaying()) << "a one-shot lasts 0.2 s";

    beep->play(false);
    phone.advance(0.15f);
    beep->play(false); // playing again restarts it
    phone.advance(0.15f);
    EXPECT_TRUE(beep->isPlaying());

    phone.advance(100.0f);
    EXPECT_TRUE(tone->isPlaying());
    tone->stop();
    EXPECT_FALSE(tone->isPlaying());

    EXPECT_EQ(phone.audio().playCount("sounds/beep"), 3);
    EXPECT_EQ(phone.audio().playCount("sounds/tone"), 1);
    ASSERT_EQ(phone.audio().records().size(), 2u);
    EXPECT_EQ(phone.audio().records()[1]->stopCount, 1);
}

TEST(SimAudio, OneShotLengthIsSettable) {
    SimPhone phone;
    phone.audio().setOneShotSeconds(1.0f);
    auto sound = phone.audio().load("sounds/long");
    sound->play(false);
    phone.advance(0.9f);
    EXPECT_TRUE(sound->isPlaying());
    phone.advance(0.2f);
    EXPECT_FALSE(sound->isPlaying());
}

TEST(SimVibration, RecordsEachVibrationWithItsTime) {
    SimPhone phone;
    phone.vibration().vibrate();
    for (int i = 0; i < 30; ++i) {
        phone.advance(frame);
    }
    phone.vibration().vibrate();
    ASSERT_EQ(phone.vibration().count(), 2);
    EXPECT_DOUBLE_EQ(phone.vibration().times()[0], 0.0);
    EXPECT_NEAR(phone.vibration().times()[1], 0.5, 1e-6);
}

TEST(SimSystem, RecordsRequests) {
    SimSystem system;
    system.openUri("mailto:someone@example.org");
    system.keepScreenAwake(true);
    system.releaseUnusedResources();
    system.releaseUnusedResources();
    EXPECT_EQ(system.openedUris(), std::vector<std::string>{"mailto:someone@example.org"});
    EXPECT_TRUE(system.screenKeptAwake());
    EXPECT_EQ(system.releaseCount(), 2);
    system.keepScreenAwake(false);
    EXPECT_FALSE(system.screenKeptAwake());
}

} // namespace
} // namespace dovrel
