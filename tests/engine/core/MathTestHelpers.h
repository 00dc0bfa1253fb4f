/*
 * Gives gtest readable failures for vectors and quaternions, through stream operators and two
 * predicates that return an AssertionResult for use in EXPECT_TRUE.
 */
#pragma once
// Comparison helpers shared by the math tests.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {
// Placed in namespace engine so that argument-dependent lookup finds it from coretest and from
// gtest's own printing.
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace engine

namespace coretest {

inline ::testing::AssertionResult near(engine::Vector3 actual, engine::Vector3 expected, float tol = 1e-4f) {
    // The tolerance holds per axis, not for the distance. A NaN on any axis makes its comparison
    // false and so fails.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

// Two quaternions describe the same rotation (q and -q included).
inline ::testing::AssertionResult sameRotation(engine::Quaternion a, engine::Quaternion b, float tolDeg = 1e-3f) {
    float angle = engine::Quaternion::Angle(a, b);
    if (angle <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " deg";
}

}  // namespace coretest
