/*
 * Checks the vector helpers against hand-worked values, then drives the smoothDamp spring over
 * many frames. The plain functions are tested with rows of inputs and results. The spring tests
 * share a fixture whose position and velocity are fed back into each call, so a test sees the
 * whole path and not just where it ends. Tolerances vary on purpose: zero or plain equality where
 * the result must be exact, small slack where rounding is expected.
 */
#include "math/Vector.hpp"

#include "MathMatchers.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

using test::near;

// The 1e-10 row must still come out as a unit vector, so the guard that keeps zero at zero cannot
// be a coarse length threshold.
TEST(Vec3_Normalized, GivesUnitLengthAndKeepsZero) {
    struct Row {
        Vec3 v;
        Vec3 expected;
    };
    const Row rows[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{1e-10f, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "v = " << row.v);
        EXPECT_TRUE(near(normalized(row.v), row.expected, 1e-6f));
    }
}

TEST(Vec_Length, MeasuresLengthAndDistance) {
    EXPECT_FLOAT_EQ(length(Vec3{2, 3, 6}), 7.0f);
    EXPECT_FLOAT_EQ(distance(Vec3{1, 1, 1}, Vec3{3, 4, 7}), 7.0f);
    EXPECT_FLOAT_EQ(length(Vec2{-3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(distance(Vec2{100, 200}, Vec2{106, 208}), 10.0f);
}

struct LerpRow {
    float a;
    float b;
    float t;
    float expected;
};

TEST(Lerp_Float, ClampsTheFactor) {
    const LerpRow rows[] = {
        {0, 10, 0.25f, 2.5f}, {0, 10, 0, 0},    {0, 10, 1, 10},    {0, 10, -0.5f, 0},
        {0, 10, 1.5f, 10},    {10, 0, 0.5f, 5}, {-4, 4, 0.75f, 2}, {3, 3, 0.4f, 3},
    };
    for (const LerpRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "lerp(" << row.a << ", " << row.b << ", " << row.t << ")");
        EXPECT_FLOAT_EQ(lerp(row.a, row.b, row.t), row.expected);
    }
}

TEST(Lerp_Vec3, ClampsTheFactor) {
    // Halfway gives (0+4)/2, (10+0)/2 and (-2+2)/2, that is 2, 5, 0. Factors outside 0 to 1 must
    // return an end exactly, hence the zero tolerance.
    const Vec3 a{0, 10, -2};
    const Vec3 b{4, 0, 2};
    EXPECT_TRUE(near(lerp(a, b, 0.5f), {2, 5, 0}, 1e-6f));
    EXPECT_TRUE(near(lerp(a, b, -3.0f), a, 0.0f));
    EXPECT_TRUE(near(lerp(a, b, 7.0f), b, 0.0f));
}

// Steps the spring at the fixed frame step and records the path.
class SmoothDampRun : public testing::Test {
protected:
    static constexpr float step = 1.0f / 60.0f;

    Vec3 position;
    Vec3 velocity;

    // Velocity is carried from frame to frame through the member. The ASSERTs return from run
    // only, so the caller goes on after a failure here.
    void run(Vec3 target, float smoothTime, float seconds, float maxSpeed = 1e30f) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 0.3 s gives 18.5, cut to 18.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        float previousGap = distance(position, target);
        const Vec3 start = position;
        for (int i = 0; i < frames; ++i) {
            position = smoothDamp(position, target, velocity, smoothTime, step, maxSpeed);
            const float gap = distance(position, target);
            ASSERT_LE(gap, previousGap + 1e-6f) << "moved away at frame " << i;
            // Still on the start's side of the target: never passed it.
            ASSERT_GE(dot(target - position, target - start), 0.0f)
                << "overshot at frame " << i << ": " << position;
            previousGap = gap;
        }
    }
};

TEST_F(SmoothDampRun, ReachesTheTargetWithoutOvershoot) {
    for (float smoothTime : {0.1f, 0.3f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "smoothTime " << smoothTime);
        // Both are reset because the fixture lives through the whole loop; otherwise the next
        // smoothing time would start at the target.
        position = {};
        velocity = {};
        const Vec3 target{10, -5, 2};
        run(target, smoothTime, 3.0f);
        EXPECT_TRUE(near(position, target, 1e-3f));
        EXPECT_LT(length(velocity), 1e-2f) << "velocity " << velocity;
    }
}

TEST_F(SmoothDampRun, CoversTheCriticallyDampedShareAfterOneSmoothTime) {
    // (1 + 2) e^-2 = 0.406 of the way is left after one smoothing time.
    position = {0, 0, 0};
    run({0, 0, 100}, 0.3f, 0.3f);
    EXPECT_NEAR(100.0f - position.z, 40.6f, 1.0f);
}

TEST_F(SmoothDampRun, CarriesVelocityBetweenCalls) {
    run({0, 0, 10}, 0.3f, 10.0f / 60.0f);
    EXPECT_GT(velocity.z, 0.0f);

    // The same frames with the velocity dropped each time lag behind.
    Vec3 forgetful{};
    // Ten frames, as many as run makes from 10/60 s, so the two positions can be compared.
    for (int i = 0; i < 10; ++i) {
        Vec3 fresh{};
        forgetful = smoothDamp(forgetful, {0, 0, 10}, fresh, 0.3f, step);
    }
    EXPECT_GT(position.z, forgetful.z + 1.0f);
}

TEST_F(SmoothDampRun, StartsFromTheVelocityHandedIn) {
    velocity = {0, 0, -20};
    const Vec3 next = smoothDamp({}, {0, 0, 10}, velocity, 0.3f, step);
    EXPECT_LT(next.z, 0.0f) << "the carried velocity still points away";
    EXPECT_GT(velocity.z, -20.0f) << "and the spring slows it";
}

TEST_F(SmoothDampRun, StopsAtTheTargetInsteadOfPassingIt) {
    // At 1000 units a second one step would cover about 16 units, far past a target one unit away.
    // The result must be the target itself with the velocity cleared, or the next call would carry
    // on past it.
    velocity = {0, 0, 1000};
    const Vec3 next = smoothDamp({0, 0, 0}, {0, 0, 1}, velocity, 0.3f, step);
    EXPECT_EQ(next, (Vec3{0, 0, 1}));
    EXPECT_EQ(velocity, (Vec3{}));
}

TEST_F(SmoothDampRun, LimitsTheSpeed) {
    // Two units a second for one second allows at most 2; the lower bound of 1.5 leaves room for
    // speeding up.
    run({0, 0, 100}, 0.3f, 1.0f, 2.0f);
    EXPECT_LE(position.z, 2.0f + 1e-3f);
    EXPECT_GT(position.z, 1.5f);
}

TEST_F(SmoothDampRun, StandsStillForAZeroStep) {
    position = {1, 2, 3};
    velocity = {0.5f, 0, 0};
    // Dividing by a zero step would give NaN, which fails these exact comparisons.
    const Vec3 next = smoothDamp(position, {9, 9, 9}, velocity, 0.3f, 0.0f);
    EXPECT_EQ(next, position);
    EXPECT_EQ(velocity, (Vec3{0.5f, 0, 0}));
}

} // namespace
} // namespace dovrel
