/*
 * Exercises the simulated phone's audio, vibration, system requests and clock, with a new SimPhone
 * per test. The tests act on a service, move simulated time with phone.advance, then read back
 * what the service recorded. Expected times are therefore sums of the steps passed to advance,
 * compared with a small tolerance where float steps add up.
 */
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
    // 0.19 s is just short of the 0.2 s a one-shot lasts, and the next 0.02 s takes it to 0.21.
    phone.advance(0.19f);
    EXPECT_TRUE(beep->isPlaying());
    phone.advance(0.02f);
    EXPECT_FALSE(beep->isPlaying()) << "a one-shot lasts 0.2 s";

    beep->play(false);
    phone.advance(0.15f);
    beep->play(false); // playing again restarts it
    // 0.30 s after the first of these two plays but 0.15 s after the second, so the beep still
    // sounds only if the second play restarted its time.
    phone.advance(0.15f);
    EXPECT_TRUE(beep->isPlaying());

    phone.advance(100.0f);
    EXPECT_TRUE(tone->isPlaying());
    tone->stop();
    EXPECT_FALSE(tone->isPlaying());

    // Counts calls to play, so the restart while sounding counts too.
    EXPECT_EQ(phone.audio().playCount("sounds/beep"), 3);
    EXPECT_EQ(phone.audio().playCount("sounds/tone"), 1);
    ASSERT_EQ(phone.audio().records().size(), 2u);
    // Records stand in load order: index 1 is the tone, loaded second.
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

// Every play is kept with when it sounded: a restart or a stop ends it there, a loop lasts
// until stopped, and a sound destroyed while playing falls silent.
TEST(SimAudio, RecordsWhenEachPlaySounded) {
    SimPhone phone;
    // The defined length of 0.1 s replaces the 0.2 s default for this path.
    phone.audio().defineTone("tones/beep", Tone{880.0f, 0.1f, 0.5f});
    EXPECT_TRUE(phone.audio().definesTone("tones/beep"));
    EXPECT_FALSE(phone.audio().definesTone("tones/other"));
    auto beep = phone.audio().load("tones/beep");
    auto tone = phone.audio().load("tones/continuous");

    beep->play(false); // 0.0 to 0.1: the tone's length
    phone.advance(0.5f);
    beep->play(false); // 0.5, cut at 0.55 by the next play
    phone.advance(0.05f);
    beep->play(false); // 0.55 to 0.65
    tone->play(true);  // 0.55 until stopped
    phone.advance(1.0f);
    tone->stop(); // 1.55

    const auto& plays = phone.audio().records()[0]->plays;
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_NEAR(plays[0].to, 0.1, 1e-6);
    // Without the cut this play would have ended at 0.6.
    EXPECT_NEAR(plays[1].to, 0.55, 1e-6);
    EXPECT_NEAR(plays[2].to, 0.65, 1e-6);
    // A window counts as sounded when a play overlaps part of it. The beep's first play ends at
    // 0.1, so 0.05 to 0.2 is true and 0.11 to 0.2 is false. A path that was never loaded gives
    // false.
    const struct {
        const char* path;
        double from, to;
        bool sounded;
    } windows[] = {
        {"tones/beep", 0.2, 0.45, false},       {"tones/beep", 0.05, 0.2, true},
        {"tones/beep", 0.11, 0.2, false},       {"tones/beep", 0.6, 2.0, true},
        {"tones/continuous", 0.0, 0.5, false},  {"tones/continuous", 1.5, 1.6, true},
        {"tones/continuous", 1.56, 3.0, false}, {"tones/other", 0.0, 9.0, false},
    };
    for (const auto& w : windows) {
        EXPECT_EQ(phone.audio().soundedDuring(w.path, w.from, w.to), w.sounded)
            << w.path << " " << w.from << ".." << w.to;
    }

    // Time stands at 0.5 + 0.05 + 1.0 = 1.55 here, so the reset below comes at 2.05 and the window
    // checked starts just after it.
    tone->play(true);
    phone.advance(0.5f);
    tone.reset();
    EXPECT_FALSE(phone.audio().soundedDuring("tones/continuous", 2.06, 10.0))
        << "destroyed at 2.05";
}

TEST(SimVibration, RecordsEachVibrationWithItsTime) {
    SimPhone phone;
    phone.vibration().vibrate();
    for (int i = 0; i < 30; ++i) {
        phone.advance(frame);
    }
    phone.vibration().vibrate();
    // Asserted, because the lines below index the list of times.
    ASSERT_EQ(phone.vibration().count(), 2);
    EXPECT_DOUBLE_EQ(phone.vibration().times()[0], 0.0);
    EXPECT_NEAR(phone.vibration().times()[1], 0.5, 1e-6);
}

TEST(SimSystem, RecordsRequests) {
    SimPhone phone;
    SimSystem& system = phone.system();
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

TEST(SimUtcClock, RunsOnWithTheFramesFromTheTimeSet) {
    SimPhone phone;
    // These two seconds pass before the clock is set and must not be added to it. Only the 90
    // frames after the setting count, which make 1.5 s.
    phone.advance(2.0f);
    phone.utcClock().set(1805540400.0); // 2027-03-20T11:00:00Z
    for (int i = 0; i < 90; ++i) {
        phone.advance(1.0f / 60.0f);
    }
    // A double of this size has steps of about 2.4e-7, so the tolerance is only a few of them.
    EXPECT_NEAR(phone.utcClock().utcSeconds(), 1805540401.5, 1e-6);
}

TEST(SimUtcClock, TheDateIsTheLocalOneOfTheClock) {
    struct Case {
        const char* why;
        double utc;
        // Minutes to add to UTC, negative for places behind it.
        int offsetMinutes;
        CivilDate date;
    };
    // 1805587200 is midnight at the start of 21 March 2027 UTC. One second earlier plus 60 minutes
    // is 00:59:59 on the 21st; one second later minus 300 minutes is 19:00:01 on the 20th.
    const Case cases[] = {
        {"UTC", 1805540400.0, 0, {2027, 3, 20}},
        {"an hour ahead, just before midnight UTC", 1805587200.0 - 1.0, 60, {2027, 3, 21}},
        {"five hours behind, just after midnight UTC", 1805587200.0 + 1.0, -300, {2027, 3, 20}},
        {"the last day of February in a leap year", 1835395200.0, 0, {2028, 2, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SimPhone phone;
        phone.utcClock().set(c.utc);
        phone.utcClock().setLocalOffsetMinutes(c.offsetMinutes);
        const CivilDate d = phone.system().today();
        // Packs the date into one number, such as 20270320, so one comparison covers it and a
        // failure prints a readable date.
        EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day,
                  c.date.year * 10000 + c.date.month * 100 + c.date.day);
    }
}

} // namespace
} // namespace dovrel
