/*
 * Checks the quaternion functions against rotations worked out by hand, mostly in tables where
 * each row carries the reason it is there. The frame is left-handed with x east, y up and z north,
 * and Euler angles are pitch, yaw and roll in degrees. The first tests fix the signs and the order
 * of turns for fromEuler; later ones use fromEuler to write their inputs and expected values, so a
 * fault there shows in many tests at once.
 */
#include "math/Quaternion.hpp"

#include "MathMatchers.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

using test::near;
using test::sameRotation;

// Sine and cosine of 45 degrees. A quaternion holds half the angle, so this is the value in a
// quarter turn.
constexpr float s = 0.7071068f;

Quat negated(Quat q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Difference of two angles in degrees, taken round the circle: 359.9 and 0 are 0.1 apart.
float circularGap(float a, float b) {
    // The remainder drops whole turns, and the smaller of the two ways round is returned. For
    // 359.9 and 0 that is the lesser of 359.9 and 0.1; for 350 and -10 the remainder is 0.
    const float d = std::fabs(std::fmod(a - b, 360.0f));
    return std::min(d, 360.0f - d);
}

struct EulerRow {
    Vec3 euler; // pitch, yaw, roll
    Quat expected;
    const char* why;
};

TEST(Quat_FromEuler, GivesKnownQuaternions) {
    // Roll is applied first, then pitch, then yaw. For pitch 90 and yaw 90 the product yaw * pitch
    // has z = -(s * s) = -0.5; the opposite order would give +0.5, so the rows with two angles fix
    // the order.
    const EulerRow rows[] = {
        {{0, 0, 0}, Quat::identity(), "no turn"},
        {{90, 0, 0}, {s, 0, 0, s}, "pitch about x"},
        {{0, 0, 90}, {0, 0, s, s}, "roll about z"},
        {{0, 90, 0}, {0, s, 0, s}, "yaw about y"},
        {{180, 0, 0}, {1, 0, 0, 0}, "half turn"},
        {{90, 90, 0}, {0.5f, 0.5f, -0.5f, 0.5f}, "yaw applied after pitch: z sign tells the order"},
        {{0, 90, 90}, {0.5f, 0.5f, 0.5f, 0.5f}, "yaw applied after roll"},
        {{90, 0, 90}, {0.5f, -0.5f, 0.5f, 0.5f}, "pitch applied after roll"},
    };
    for (const EulerRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "E" << row.euler << ": " << row.why);
        EXPECT_TRUE(sameRotation(fromEuler(row.euler), row.expected, 1e-6f));
    }
}

struct TurnRow {
    Quat rotation;
    Vec3 v;
    Vec3 expected;
    const char* why;
};

TEST(Quat_RotateVector, FollowsTheLeftHandedFrame) {
    // The row with pitch 30 and yaw 45 can be followed by hand: pitch gives y = -sin 30 = -0.5 and
    // leaves cos 30 = 0.866 along north, which the yaw splits equally between east and north,
    // 0.866 * 0.7071 = 0.6124 each.
    const TurnRow rows[] = {
        {fromEuler(0, 90, 0), {0, 0, 1}, {1, 0, 0}, "positive yaw turns north to east"},
        {fromEuler(0, 90, 0), {1, 0, 0}, {0, 0, -1}, "positive yaw turns east to south"},
        {fromEuler(0, -90, 0), {0, 0, 1}, {-1, 0, 0}, "negative yaw turns north to west"},
        {fromEuler(90, 0, 0), {0, 0, 1}, {0, -1, 0}, "positive pitch looks down"},
        {fromEuler(-90, 0, 0), {0, 0, 1}, {0, 1, 0}, "negative pitch looks up"},
        {fromEuler(0, 0, 90), {1, 0, 0}, {0, 1, 0}, "positive roll turns east to up"},
        {fromEuler(30, 45, 0), {0, 0, 1}, {0.6123724f, -0.5f, 0.6123724f}, "pitch then yaw"},
        {fromEuler(0, 0, 0), {1, 2, 3}, {1, 2, 3}, "identity"},
        {angleAxis(90, {0, 2, 0}), {0, 0, 1}, {1, 0, 0}, "axis normalised inside"},
        {angleAxis(-90, {1, 0, 0}), {0, 0, 2}, {0, 2, 0}, "length kept"},
    };
    for (const TurnRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rotation << " * " << row.v << ": " << row.why);
        EXPECT_TRUE(near(row.rotation * row.v, row.expected, 1e-6f));
    }
}

TEST(Quat_Product, AppliesRightOperandFirst) {
    const Quat pitch = fromEuler(90, 0, 0);
    const Quat roll = fromEuler(0, 0, 90);
    // The three axes and one slanted vector; agreement on the axes alone already fixes the
    // rotation.
    const Vec3 vectors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.5f, 0.8f}};
    for (Vec3 v : vectors) {
        SCOPED_TRACE(testing::Message() << "v = " << v);
        EXPECT_TRUE(near((pitch * roll) * v, pitch * (roll * v), 1e-6f));
    }
    // Roll first takes east up, then the pitch takes up to north; the other order leaves east.
    EXPECT_TRUE(near((pitch * roll) * Vec3{1, 0, 0}, {0, 0, 1}, 1e-6f));
    EXPECT_TRUE(near((roll * pitch) * Vec3{1, 0, 0}, {0, 1, 0}, 1e-6f));
}

TEST(Quat_Inverse, UndoesTheRotation) {
    // The last row has a squared length of 2.52. Turning round the signs of x, y and z alone would
    // give a product of 2.52 instead of 1, so the inverse must also divide by that.
    const Quat rows[] = {
        fromEuler(0, 90, 0),
        fromEuler(30, 200, 75),
        fromEuler(270, 10, 359.9f),
        {0.2f, 0.4f, -0.6f, 1.4f}, // not unit length
    };
    for (Quat q : rows) {
        SCOPED_TRACE(testing::Message() << "q = " << q);
        // Both orders are checked, since quaternion products depend on the order.
        EXPECT_TRUE(sameRotation(q * inverse(q), Quat::identity(), 1e-6f));
        EXPECT_TRUE(sameRotation(inverse(q) * q, Quat::identity(), 1e-6f));
        // The vector check uses the unit form, so that only the rotation is tested and no scaling
        // from the length comes in.
        const Quat u = normalized(q);
        EXPECT_TRUE(near(inverse(u) * (u * Vec3{1, 2, 3}), {1, 2, 3}, 1e-5f));
    }
    // Zero has no inverse; the identity comes back instead of a division by zero.
    EXPECT_EQ(inverse(Quat{0, 0, 0, 0}), Quat::identity());
}

TEST(Quat_Normalized, GivesUnitLengthAndKeepsZeroSafe) {
    // The length is 5, from 3 and 4, which gives 0.6 and 0.8.
    const Quat q = normalized({0, 0, 3, 4});
    EXPECT_TRUE(sameRotation(q, {0, 0, 0.6f, 0.8f}, 1e-6f));
    EXPECT_EQ(normalized(Quat{0, 0, 0, 0}), Quat::identity());
}

struct DecompositionRow {
    Vec3 euler;
    Vec3 expected;
    const char* why;
};

TEST(Quat_ToEuler, GivesAnglesInRange) {
    // Results lie from 0 up to but not including 360. The row just below 0 is there because floats
    // near 360 are about 0.00003 apart: adding 360 to -0.00001 rounds to exactly 360, which is out
    // of range. At a pitch of 90 or -90 yaw and roll turn about the same axis, so roll is set to 0
    // and yaw takes both.
    const DecompositionRow rows[] = {
        {{0, 0, 0}, {0, 0, 0}, "identity"},
        {{30, 45, 60}, {30, 45, 60}, "plain angles come back"},
        {{-10, 0, 0}, {350, 0, 0}, "negative pitch wraps"},
        {{0, -90, 0}, {0, 270, 0}, "negative yaw wraps"},
        {{0, 0, -30}, {0, 0, 330}, "negative roll wraps"},
        {{0, 0, 270}, {0, 0, 270}, "rig roll"},
        {{0, 0, -0.00001f}, {0, 0, 0}, "a hair below 0 must not round to 360"},
        {{0, 359.9f, 0}, {0, 359.9f, 0}, "just below a full turn"},
        {{90, 30, 20}, {90, 10, 0}, "gimbal lock looking down: roll 0, yaw takes yaw - roll"},
        {{-90, 30, 20}, {270, 50, 0}, "gimbal lock looking up: roll 0, yaw takes yaw + roll"},
        {{90, 0, 90}, {90, 270, 0}, "gimbal lock with roll only"},
        {{180, 0, 0}, {0, 180, 180}, "half pitch is the same as half yaw and half roll"},
    };
    for (const DecompositionRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "E" << row.euler << ": " << row.why);
        const Vec3 e = toEuler(fromEuler(row.euler));
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f) << "got " << e;
            EXPECT_LT(a, 360.0f) << "got " << e;
            // Negative zero passes the check against 0 above, so its sign is looked at separately.
            EXPECT_FALSE(std::signbit(a)) << "negative zero in " << e;
        }
        // Compared round the circle, so a result of 359.9999 is close to an expected 0.
        EXPECT_LT(circularGap(e.x, row.expected.x), 1e-3f) << "got " << e;
        EXPECT_LT(circularGap(e.y, row.expected.y), 1e-3f) << "got " << e;
        EXPECT_LT(circularGap(e.z, row.expected.z), 1e-3f) << "got " << e;
    }
}

TEST(Quat_ToEuler, RoundTripsOverAGridOfAngles) {
    // Eleven values for each angle, 1331 rotations in all, with 89.99 and 90 on and beside the
    // point where yaw and roll merge.
    const float angles[] = {0.0f,   30.0f,  89.99f, 90.0f,  135.0f, 180.0f,
                            270.0f, 300.0f, 359.9f, -45.0f, -90.0f};
    for (float pitch : angles) {
        for (float yaw : angles) {
            for (float roll : angles) {
                const Quat q = fromEuler(pitch, yaw, roll);
                const Vec3 e = toEuler(q);
                SCOPED_TRACE(testing::Message()
                             << "E(" << pitch << ", " << yaw << ", " << roll << ") -> " << e);
                // Compares rotations, not angles: pitches beyond 90 come back as a different set
                // of angles for the same rotation.
                EXPECT_TRUE(sameRotation(fromEuler(e), q, 2e-6f));
                for (float a : {e.x, e.y, e.z}) {
                    ASSERT_GE(a, 0.0f);
                    ASSERT_LT(a, 360.0f);
                }
            }
        }
    }
}

TEST(Quat_ToEuler, KeepsAnglesOffGimbalLock) {
    // Between -90 and 90 of pitch the decomposition is unique: the angles themselves return.
    const float pitches[] = {-89.0f, -30.0f, 0.0f, 45.0f, 89.5f};
    const float others[] = {0.0f, 10.0f, 179.0f, 181.0f, 359.9f};
    for (float pitch : pitches) {
        for (float yaw : others) {
            for (float roll : others) {
                const Vec3 e = toEuler(fromEuler(pitch, yaw, roll));
                SCOPED_TRACE(testing::Message()
                             << "E(" << pitch << ", " << yaw << ", " << roll << ") -> " << e);
                // The inputs may be negative while the results are not. A pitch of -89 returns as
                // 271, and the gap between them is 0.
                EXPECT_LT(circularGap(e.x, pitch), 1e-3f);
                EXPECT_LT(circularGap(e.y, yaw), 1e-3f);
                EXPECT_LT(circularGap(e.z, roll), 1e-3f);
            }
        }
    }
}

struct AngleRow {
    Quat a;
    Quat b;
    float expected;
    const char* why;
};

TEST(Quat_AngleBetween, MeasuresTheShorterTurnInDegrees) {
    // For the pair 40 and 40.01 degrees the cosine of the half angle differs from 1 by about 4e-9,
    // which a float cannot hold, so an angle taken from the dot product alone would be 0. In the
    // last row the dot product is s * s = 0.5, the cosine of 60, and twice that is 120 degrees.
    const AngleRow rows[] = {
        {Quat::identity(), Quat::identity(), 0.0f, "same rotation"},
        {Quat::identity(), fromEuler(0, 90, 0), 90.0f, "quarter yaw"},
        {Quat::identity(), fromEuler(0, 270, 0), 90.0f, "three quarters one way is a quarter back"},
        {Quat::identity(), fromEuler(0, 0, 180), 180.0f, "half turn"},
        {fromEuler(0, 10, 0), fromEuler(0, 350, 0), 20.0f, "across north"},
        {fromEuler(20, 0, 0), negated(fromEuler(20, 0, 0)), 0.0f, "q and -q are one rotation"},
        {fromEuler(0, 40, 0), fromEuler(0, 40.01f, 0), 0.01f, "small angles keep their precision"},
        {fromEuler(90, 0, 0), fromEuler(0, 0, 90), 120.0f, "pitch and roll quarter turns"},
    };
    for (const AngleRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " to " << row.b << ": " << row.why);
        EXPECT_NEAR(angleBetween(row.a, row.b), row.expected, 2e-3f);
    }
}

struct SlerpRow {
    Quat a;
    Quat b;
    float t;
    Quat expected;
    const char* why;
};

TEST(Quat_Slerp, InterpolatesAlongTheShorterArc) {
    const Quat a = Quat::identity();
    const Quat b = fromEuler(0, 90, 0);
    // The row with 160 degrees tells slerp from a normalised lerp: a quarter of the way is 40
    // degrees, where the lerp would give about 34.5. A yaw of 270 is reached by turning back 90,
    // so its midpoint is -45 and not 135.
    const SlerpRow rows[] = {
        {a, b, 0.0f, a, "start"},
        {a, b, 1.0f, b, "end"},
        {a, b, 0.5f, fromEuler(0, 45, 0), "midpoint"},
        {a, b, -1.0f, a, "t below 0 clamps"},
        {a, b, 2.0f, b, "t above 1 clamps"},
        {a, fromEuler(0, 160, 0), 0.25f, fromEuler(0, 40, 0), "constant speed, not a plain lerp"},
        {a, negated(b), 0.5f, fromEuler(0, 45, 0), "negated end takes the shorter arc"},
        {a, fromEuler(0, 270, 0), 0.5f, fromEuler(0, -45, 0), "shorter way back across north"},
        {fromEuler(0, 10, 0), fromEuler(0, 10.02f, 0), 0.5f, fromEuler(0, 10.01f, 0),
         "nearly equal rotations"},
        {fromEuler(30, 0, 0), fromEuler(30, 0, 0), 0.3f, fromEuler(30, 0, 0), "equal rotations"},
    };
    for (const SlerpRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.a << " to " << row.b << " at " << row.t << ": " << row.why);
        const Quat q = slerp(row.a, row.b, row.t);
        EXPECT_TRUE(sameRotation(q, row.expected, 1e-5f));
        // The result must also stay a unit quaternion, including in the rows where both ends are
        // nearly or exactly equal.
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    }
}

struct LookRow {
    Vec3 forward;
    Vec3 up;
    Quat expected;
    const char* why;
};

TEST(Quat_LookRotation, TurnsForwardAndKeepsUp) {
    const Vec3 y{0, 1, 0};
    // The up vector is only a guide and need not be at right angles to forward or of unit length.
    // Looking straight up or down makes it parallel to forward, so it no longer fixes the roll;
    // the expected result is then a pure pitch with yaw 0. A zero forward has no direction and
    // gives the identity.
    const LookRow rows[] = {
        {{0, 0, 1}, y, Quat::identity(), "north"},
        {{0, 0, 5}, y, Quat::identity(), "forward normalised inside"},
        {{1, 0, 0}, y, fromEuler(0, 90, 0), "east"},
        {{0, 0, -1}, y, fromEuler(0, 180, 0), "south"},
        {{1, -1, 0}, y, fromEuler(45, 90, 0), "east and down"},
        {{0, 0, 1}, {1, 1, 0}, fromEuler(0, 0, -45), "up leaning east rolls the view"},
        {{0, -1, 0}, y, fromEuler(90, 0, 0), "straight down: top of the view north"},
        {{0, 1, 0}, y, fromEuler(-90, 0, 0), "straight up: top of the view south"},
        {{0, 0, 0}, y, Quat::identity(), "zero forward"},
    };
    for (const LookRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "forward " << row.forward << " up " << row.up << ": " << row.why);
        const Quat q = lookRotation(row.forward, row.up);
        EXPECT_TRUE(sameRotation(q, row.expected, 1e-6f));
    }
}

} // namespace
} // namespace dovrel
