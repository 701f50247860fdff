/*
 * Prints vectors and quaternions and compares them within a tolerance for the math tests. The
 * comparisons return an assertion result, so a failed EXPECT_TRUE shows both values through the
 * stream operators.
 */
#pragma once

#include "math/Quaternion.hpp"
#include "math/Vector.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace dovrel {

inline std::ostream& operator<<(std::ostream& os, Vec2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}
inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& os, Quat q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

namespace test {

inline testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance) {
    // The error is the largest difference in a single component, not the length of the difference.
    const float err = std::max({std::fabs(actual.x - expected.x), std::fabs(actual.y - expected.y),
                                std::fabs(actual.z - expected.z)});
    if (err <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

// Same rotation: q and -q are equal.
inline testing::AssertionResult sameRotation(Quat actual, Quat expected, float tolerance) {
    // Tracks the largest difference from the expected value and from its negative, and the smaller
    // one decides. For (0, 0, 0, -1) against the identity, plus is 2 and minus is 0, so they
    // match.
    float plus = 0.0f;
    float minus = 0.0f;
    const float a[] = {actual.x, actual.y, actual.z, actual.w};
    const float e[] = {expected.x, expected.y, expected.z, expected.w};
    for (int i = 0; i < 4; ++i) {
        plus = std::max(plus, std::fabs(a[i] - e[i]));
        minus = std::max(minus, std::fabs(a[i] + e[i]));
    }
    if (std::min(plus, minus) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << actual << ", expected +-" << expected;
}

} // namespace test
} // namespace dovrel
