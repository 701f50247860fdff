/*
 * Feeds timed compass readings to CompassDisturbance and checks its verdict after each one. A
 * table row is a short history for one detector; sample() turns a reading into the detector's
 * input. Readings must stay in time order, since jumps and recovery are judged against earlier
 * ones.
 */
#include "geometry/CompassDisturbance.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace dovrel {
namespace {

constexpr float earth = 48.0f; // the model's strength in every row, microtesla
// Marks a reading without an attitude, so a row cannot use a real yaw of -1 degree.
constexpr float noGyro = -1.0f;

struct Reading {
    double time;
    float field;    // microtesla
    float heading;  // degrees
    float yaw;      // the phone's turn, degrees about the vertical; noGyro: no attitude
    bool disturbed; // expected after this reading
};

struct Row {
    const char* why;
    std::vector<Reading> readings;
    float model = earth;
};

CompassSample sample(const Reading& r, float model) {
    CompassSample s;
    s.time = r.time;
    s.fieldMicrotesla = r.field;
    s.modelMicrotesla = model;
    s.heading = r.heading;
    // Without a gyroscope the attitude stays as CompassSample leaves it, which is how the detector
    // learns that a turn cannot be ruled out.
    if (r.yaw != noGyro) {
        s.attitude = fromEuler(0.0f, r.yaw, 0.0f);
    }
    return s;
}

TEST(CompassDisturbance, JudgesFieldStrengthAndJumpsAndRecoversAfterOneSecond) {
    // The rows bracket the limits from both sides. For the field, 54.7 / 48 is 14 % too strong and
    // passes, while 55.7 / 48 is 16 % and fails. For jumps, what counts is the heading change less
    // the phone's turn: 100° to 125° with 1° of yaw leaves 24° and fails, with 25° of yaw it
    // leaves nothing. Recovery runs from the last bad reading, not the first good one: bad at 0.0
    // and good from 0.5 clears at 1.0.
    const Row rows[] = {
        {"steady, the model's strength", {{0.0, 48, 100, 0, false}, {0.1, 48, 100, 0, false}}},
        {"14 % stronger or weaker is still the Earth's",
         {{0.0, 54.7f, 100, 0, false}, {0.1, 41.3f, 100, 0, false}}},
        {"16 % stronger", {{0.0, 48, 100, 0, false}, {0.1, 55.7f, 100, 0, true}}},
        {"16 % weaker", {{0.0, 40.3f, 100, 0, true}}},
        {"no model strength: the field is not judged", {{0.0, 96, 100, 0, false}}, 0.0f},
        {"heading jumps 25° in 0.2 s, the phone still",
         {{0.0, 48, 100, 0, false}, {0.1, 48, 100, 0, false}, {0.2, 48, 125, 1, true}}},
        {"heading turns 25° in 0.2 s with the phone",
         {{0.0, 48, 100, 0, false}, {0.2, 48, 125, 25, false}}},
        {"heading jumps only 19°", {{0.0, 48, 100, 0, false}, {0.2, 48, 119, 0, false}}},
        {"the same jump over more than half a second",
         {{0.0, 48, 100, 0, false}, {0.6, 48, 125, 0, false}}},
        {"a slow drift of 20° over 0.6 s",
         {{0.0, 48, 100, 0, false},
          {0.2, 48, 106.7f, 0, false},
          {0.4, 48, 113.3f, 0, false},
          {0.6, 48, 120, 0, false}}},
        {"without a gyroscope a jump cannot be told from a turn",
         {{0.0, 48, 100, noGyro, false}, {0.2, 48, 160, noGyro, false}}},
        {"a jump across north: 350° to 15°", {{0.0, 48, 350, 0, false}, {0.2, 48, 15, 0, true}}},
        {"a step across north that is no jump: 355° to 14°",
         {{0.0, 48, 355, 0, false}, {0.2, 48, 14, 0, false}}},
        {"disturbed until one second of good readings",
         {{0.0, 70, 100, 0, true},
          {0.5, 48, 100, 0, true},
          {0.99, 48, 100, 0, true},
          {1.0, 48, 100, 0, false}}},
        {"a bad reading during the recovery starts it again",
         {{0.0, 70, 100, 0, true},
          {0.8, 70, 100, 0, true},
          {1.5, 48, 100, 0, true},
          {1.81, 48, 100, 0, false}}},
        {"a jump that stays is counted once",
         {{0.0, 48, 100, 0, false},
          {0.1, 48, 140, 0, true},
          {0.3, 48, 140, 0, true},
          {0.6, 48, 140, 0, true},
          {1.11, 48, 140, 0, false},
          {1.2, 48, 140, 0, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // A new detector for each row keeps one row's disturbance out of the next.
        CompassDisturbance detector;
        for (const Reading& r : row.readings) {
            EXPECT_EQ(detector.update(sample(r, row.model)), r.disturbed) << "at " << r.time;
            EXPECT_EQ(detector.disturbed(), r.disturbed);
        }
    }
}

TEST(CompassDisturbance, ResetForgetsTheReadings) {
    CompassDisturbance detector;
    // 70 against 48 microtesla is far too strong; the assertion makes sure there is a disturbance
    // for reset() to forget.
    ASSERT_TRUE(detector.update(sample({0.0, 70, 100, 0, true}, earth)));
    detector.reset();
    EXPECT_FALSE(detector.disturbed());
    // Only 0.1 s after the bad reading, this would still be disturbed if the recovery time had
    // survived the reset.
    EXPECT_FALSE(detector.update(sample({0.1, 48, 100, 0, false}, earth)));
    EXPECT_TRUE(detector.update(sample({0.2, 48, 150, 0, true}, earth)))
        << "the readings after the reset count";
}

} // namespace
} // namespace dovrel
