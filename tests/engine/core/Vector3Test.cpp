/*
 * Fixes the geometry rules of the vector types: a left-handed cross product, angles in degrees,
 * interpolation that clamps t unless the name says otherwise, and steps that stop at the target.
 * Much of it covers inputs without a usable direction, such as zero, tiny or exactly opposite
 * vectors, where a plain formula would divide by zero. Vector2 and Vector4 get a shorter pass over
 * the same clamping and step rules.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "tests/engine/core/MathTestHelpers.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using coretest::near;

TEST(Vector3, CrossIsLeftHanded) {
    struct Case { Vector3 a, b, out; };
    // Swapping the operands flips the result, so up x right gives back. In the last row x is 2 * 6
    // - 3 * 5 = -3.
    const Case cases[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::up(), Vector3::right(), Vector3::back()},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const auto& c : cases) EXPECT_EQ(Vector3::Cross(c.a, c.b), c.out) << c.a << " x " << c.b;
}

TEST(Vector3, AngleInDegrees) {
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle({2, 0, 0}, {-3, 0, 0}), 180.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-5f);
    // The cosine of this angle is about 1 - 5e-7, only a few float steps below 1, so an arccosine
    // would be coarse. The expected value is atan(0.001) in degrees.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-3f, 0}), 0.0572958f, 1e-6f);  // small angles keep precision
    // A zero vector has no direction, and the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::up(), {0, 1e-6f, 0}), 0.0f);
}

TEST(Vector3, NormalizedAndProjections) {
    EXPECT_TRUE(near(Vector3{3, 0, 4}.normalized(), {0.6f, 0, 0.8f}));
    // A length of 1e-6 counts as zero, so the result is the zero vector and not a unit vector made
    // from noise.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    // The target's length cancels out: the dot product is 15 and the squared length 25, giving 0.6
    // * 5 = 3. The projection and the plane part on the next line add up to the input.
    EXPECT_TRUE(near(Vector3::Project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
    EXPECT_TRUE(near(Vector3::ProjectOnPlane({2, 3, 4}, {0, 5, 0}), {2, 0, 4}));
    EXPECT_EQ(Vector3::Project({2, 3, 4}, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, -1, 0}), Vector3(1, -1, -2));
    EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, -1, 0}), Vector3(3, 5, 0));
}

TEST(Vector3, LerpClampsT) {
    Vector3 a{0, 10, -4}, b{10, 20, 4};
    const float dt = 0.1f;
    // 15 * 0.1 is 1.5, as an oversized time step might produce, and must stop exactly at b.
    EXPECT_EQ(Vector3::Lerp(a, b, 15 * dt), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    EXPECT_TRUE(near(Vector3::Lerp(a, b, 0.25f), {2.5f, 12.5f, -2}));
    EXPECT_TRUE(near(Vector3::LerpUnclamped(a, b, 1.5f), {15, 25, 8}));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    Vector3 a{2, 0, 0}, b{0, 0, 4};
    // Halfway between lengths 2 and 4 is 3. Split evenly over x and z at 45 degrees, each
    // component is 3 / sqrt(2).
    const float h = 3 / std::sqrt(2.0f);
    EXPECT_TRUE(near(Vector3::Slerp(a, b, 0.5f), {h, 0, h}));
    Vector3 quarter = Vector3::Slerp(a, b, 0.25f);
    // Length and direction blend separately: 2 + 0.25 * 2 = 2.5, and a quarter of the 90 degree
    // turn is 22.5.
    EXPECT_NEAR(quarter.magnitude(), 2.5f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(a, quarter), 22.5f, 1e-3f);
    // Clamped, and exact at the ends.
    EXPECT_EQ(Vector3::Slerp(a, b, 1.5f), b);
    EXPECT_EQ(Vector3::Slerp(a, b, -0.5f), a);
    // Same direction: only the length changes.
    EXPECT_TRUE(near(Vector3::Slerp({1, 0, 0}, {3, 0, 0}, 0.5f), {2, 0, 0}));
    // An Euler-angle triplet pulled towards a non-zero target stays on the sphere path.
    Vector3 e = Vector3::Slerp({0, 90, 0}, {0, 180, 0}, 0.5f);
    EXPECT_TRUE(near(e, {0, 135, 0}));
}

// Without a direction at one end there is no arc to follow, so the blend falls back to a straight
// line. The 1e-6 row shows that a nearly zero end is treated the same way.
TEST(Vector3, SlerpZeroEndIsLerp) {
    struct Case { Vector3 a, b; float t; };
    const Case cases[] = {
        {Vector3::zero(), {0, 0, 4}, 0.5f},
        {{2, 0, 0}, Vector3::zero(), 0.25f},
        {{0, 350, 0}, Vector3::zero(), 0.1f},
        {Vector3::zero(), Vector3::zero(), 0.5f},
        {{1e-6f, 0, 0}, {0, 5, 0}, 0.5f},
    };
    for (const auto& c : cases) EXPECT_TRUE(near(Vector3::Slerp(c.a, c.b, c.t), Vector3::Lerp(c.a, c.b, c.t))) << c.a << " " << c.b;
}

TEST(Vector3, SlerpOppositeTurnsThroughAStablePerpendicular) {
    struct Case { Vector3 a, b, half; };
    // Opposite vectors define no plane, so the code has to pick a perpendicular. These rows pin
    // that choice, since a different one would send callers through another side. Lengths still
    // blend: 1 and 3 give 2 at the middle.
    const Case cases[] = {
        {{0, 0, 2}, {0, 0, -2}, {0, 2, 0}},      // forward -> back through up
        {Vector3::right(), Vector3::left(), Vector3::forward()},
        {Vector3::up(), {0, -3, 0}, {0, 0, -2}},  // up -> down through back, length 2
    };
    for (const auto& c : cases) {
        Vector3 r = Vector3::Slerp(c.a, c.b, 0.5f);
        EXPECT_TRUE(near(r, c.half)) << c.a << " -> " << c.b;
        // A quarter of a 180 degree turn is 45 degrees, which shows the chosen path is swept
        // evenly and not just right at its middle.
        EXPECT_NEAR(Vector3::Angle(c.a, Vector3::Slerp(c.a, c.b, 0.25f)), 45.0f, 1e-3f);
        EXPECT_NEAR(Vector3::Dot(r, c.a), 0.0f, 1e-5f);
    }
    // Nearly opposite vectors turn in their own plane.
    Vector3 r = Vector3::Slerp({1, 0, 0}, {-1, 1e-3f, 0}, 0.5f);
    // The small y part is enough to define the plane, so the path goes through +y and the fixed
    // perpendicular is not used.
    EXPECT_TRUE(near(r, {0, 1, 0}, 1e-3f));
}

TEST(Vector3, MoveTowardsLimitsTheStep) {
    Vector3 from{0, 0, 0}, to{3, 4, 0};
    // The distance is 5, so a step of 1 covers a fifth of it: (0.6, 0.8, 0).
    EXPECT_TRUE(near(Vector3::MoveTowards(from, to, 1), {0.6f, 0.8f, 0}));
    EXPECT_EQ(Vector3::MoveTowards(from, to, 5), to);
    EXPECT_EQ(Vector3::MoveTowards(from, to, 50), to);  // never past the target
    // The distance is zero here, so dividing the step by it would give NaN.
    EXPECT_EQ(Vector3::MoveTowards(to, to, 1), to);
}

TEST(Vector2And4, LerpClampsAndMoveTowardsLimits) {
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 2.0f), Vector2(2, 4));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, -1.0f), Vector2(0, 0));
    // The step is half of the distance 5, so the result is the midpoint (1.5, 2).
    Vector2 m = Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f);
    EXPECT_NEAR(m.x, 1.5f, 1e-6f);
    EXPECT_NEAR(m.y, 2.0f, 1e-6f);
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 9), Vector2(3, 4));
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero());
    EXPECT_EQ(Vector2(0, 5).normalized(), Vector2(0, 1));
    EXPECT_EQ(Vector4::Lerp({0, 0, 0, 0}, {4, 8, 12, 16}, 1.5f), Vector4(4, 8, 12, 16));
    EXPECT_EQ(Vector4::Lerp({0, 0, 0, 0}, {4, 8, 12, 16}, 0.25f), Vector4(1, 2, 3, 4));
}
