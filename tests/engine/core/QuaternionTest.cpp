/*
 * Pins the rotation conventions that code using Quaternion relies on: a left-handed frame,
 * degrees, Euler angles applied z then x then y, and products that apply their right operand
 * first. The early tests fix those conventions on world axes, and later ones use Euler as the
 * yardstick for LookRotation, FromToRotation and the interpolators, so a broken Euler makes many
 * tests fail at once. Results are compared as rotated vectors or with sameRotation where q and -q
 * may both be right. Exact equality is kept for fallbacks and for results that must be the given
 * target itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/core/Quaternion.h"
#include "tests/engine/core/MathTestHelpers.h"

using engine::Quaternion;
using engine::Vector3;
using coretest::near;
using coretest::sameRotation;

// Positive angles turn forward to right about up, right to up about forward, and up to forward
// about right. Flipping the handedness would reverse the quarter turns, while the 180 degree row
// would still pass.
TEST(Quaternion, AxisRotationsFollowTheLeftHandedFrame) {
    struct Case { Vector3 axis; float angle; Vector3 in; Vector3 out; };
    const Case cases[] = {
        {Vector3::up(), 90, Vector3::forward(), Vector3::right()},
        {Vector3::up(), -90, Vector3::forward(), Vector3::left()},
        {Vector3::up(), 90, Vector3::right(), Vector3::back()},
        {Vector3::forward(), 90, Vector3::right(), Vector3::up()},
        {Vector3::forward(), 90, Vector3::up(), Vector3::left()},
        {Vector3::right(), 90, Vector3::up(), Vector3::forward()},
        {Vector3::right(), 90, Vector3::forward(), Vector3::down()},
        {Vector3::up(), 180, Vector3::forward(), Vector3::back()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(Quaternion::AngleAxis(c.angle, c.axis) * c.in, c.out)) << c.axis << " by " << c.angle;
        // The same turn through Euler angles on the matching axis.
        Vector3 e = c.axis * c.angle;
        // Scaling a unit axis by the angle puts the angle in the matching Euler slot: up times -90
        // gives (0, -90, 0). With one non-zero slot the order of application cannot matter, so
        // this checks signs and axes alone.
        EXPECT_TRUE(near(Quaternion::Euler(e) * c.in, c.out)) << "Euler " << e;
    }
    // The axis length does not matter; a zero axis is no rotation.
    EXPECT_TRUE(near(Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3::forward(), Vector3::right()));
    // A zero axis cannot be normalized. The result must be exactly identity, not a quaternion with
    // NaN components.
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Known components of Euler(30, 45, 60) for q = qy * qx * qz.
    Quaternion q = Quaternion::Euler(30, 45, 60);
    // The half angles are 15, 22.5 and 30 degrees. For this product x = cos22.5 * sin15 * cos30 +
    // sin22.5 * cos15 * sin30, which is 0.20708 + 0.18482 = 0.39190. Another multiplication order
    // changes the signs between such terms.
    EXPECT_NEAR(q.x, 0.3919038f, 1e-6f);
    EXPECT_NEAR(q.y, 0.2005621f, 1e-6f);
    EXPECT_NEAR(q.z, 0.3604234f, 1e-6f);
    EXPECT_NEAR(q.w, 0.8223632f, 1e-6f);

    // Each of these gives a different answer under any other order.
    struct Case { Vector3 euler; Vector3 in; Vector3 out; };
    const Case cases[] = {
        {{0, 90, 90}, Vector3::right(), Vector3::up()},        // z first, then y
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},   // z before x
        {{90, 90, 0}, Vector3::up(), Vector3::right()},        // x before y
    };
    // In the first row z takes right to up, and the yaw about up then leaves it there. Yaw first
    // would take right to back, and the roll about forward would leave it at back.
    for (const auto& c : cases) EXPECT_TRUE(near(Quaternion::Euler(c.euler) * c.in, c.out)) << c.euler;

    // q * v agrees with turning v about z, then x, then y.
    Vector3 v{0.3f, -1.2f, 2.5f};
    // The innermost call runs first, so this spells out z by 60, x by 30, y by 45. The vector lies
    // on no axis, so an error in any one of the turns shows up.
    Vector3 stepwise = Quaternion::AngleAxis(45, Vector3::up()) *
                       (Quaternion::AngleAxis(30, Vector3::right()) * (Quaternion::AngleAxis(60, Vector3::forward()) * v));
    EXPECT_TRUE(near(q * v, stepwise));
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    // a is a quarter turn about up and b a quarter turn about forward. With a * b, b takes right
    // to up and a leaves up alone. With b * a, a takes right to back and b leaves back alone.
    Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(0, 0, 90);
    Vector3 v = Vector3::right();
    EXPECT_TRUE(near((a * b) * v, a * (b * v)));
    EXPECT_TRUE(near((a * b) * v, Vector3::up()));
    EXPECT_TRUE(near((b * a) * v, Vector3::back()));
}

// Many Euler triples describe one rotation, so this fixes which one is read back: each angle in
// [0, 360), with pitch within 90 degrees of level. Pitch 100 therefore becomes 180 - 100 = 80 with
// 180 added to yaw and roll, turning (100, 20, 30) into (80, 200, 210). At a pole yaw and roll
// turn about the same line, so roll is reported as 0: at pitch 90 yaw becomes 30 - 40 = -10, read
// as 350, and at -90 it becomes 30 + 40 = 70.
TEST(Quaternion, EulerAnglesReadBackInRange) {
    struct Case { Vector3 in; Vector3 out; };
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{390, 725, -370}, {30, 5, 350}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{100, 0, 0}, {80, 180, 180}},      // pitch beyond 90 flips yaw and roll
        {{100, 20, 30}, {80, 200, 210}},
        {{-100, 0, 0}, {280, 180, 180}},
        {{90, 30, 0}, {90, 30, 0}},         // poles: roll folds into yaw
        {{-90, 30, 0}, {270, 30, 0}},
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{4, 250, 0.5f}, {4, 250, 0.5f}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // The first check pins the chosen triple. The second confirms that the triple still
        // rebuilds the rotation it came from, which guards the rows where the numbers change.
        EXPECT_TRUE(near(e, c.out, 2e-3f)) << "from " << c.in;
        EXPECT_TRUE(sameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in))) << "from " << c.in;
    }
}

TEST(Quaternion, EulerAnglesNearAPoleReportNoRoll) {
    // Float rounding leaves a pitch-90 rotation a hair off the pole; yaw and roll must not
    // turn into noise.
    Quaternion q = Quaternion::Euler(90, 30, 0);
    // Each nextafter moves a component by one float step. Raising x and w pushes the sine of the
    // pitch, 2 * (x * w - y * z), up from about 1, the side where an unclamped asin has no answer.
    Quaternion nudged{std::nextafter(q.x, 2.0f), std::nextafter(q.y, -2.0f), q.z, std::nextafter(q.w, 2.0f)};
    // A pitch of 89.97 is 0.03 degrees from the pole and must snap to it, while 89.8 below is 0.2
    // degrees away and must not. The width of the snapping band has to stay between those two.
    for (Quaternion r : {nudged, Quaternion::Euler(89.97f, 30, 0), Quaternion::Euler(-89.97f, 30, 0)}) {
        Vector3 e = r.eulerAngles();
        // Compared exactly because a snapped pitch is reported as the pole itself, and -90 reads
        // as 270.
        EXPECT_TRUE(e.x == 90.0f || e.x == 270.0f) << e;
        EXPECT_NEAR(e.y, 30.0f, 0.05f) << e;
        EXPECT_EQ(e.z, 0.0f) << e;
        // Snapping shifts the pitch by up to 0.03 degrees, so the rebuilt rotation is compared
        // with a wider tolerance.
        EXPECT_TRUE(sameRotation(Quaternion::Euler(e), r, 0.06f)) << e;
    }
    // Just outside the snapping band roll survives.
    EXPECT_TRUE(near(Quaternion::Euler(89.8f, 30, 20).eulerAngles(), {89.8f, 30, 20}, 0.01f));
}

TEST(Quaternion, EulerAnglesAreAlwaysInRangeAndEquivalent) {
    // A fixed pseudo-random sweep, plus values that round to 360 in float.
    std::uint32_t s = 12345;
    // The unsigned multiply and add wrap modulo 2^32, so the sweep is the same on every platform.
    // The top 24 bits fit a float exactly and scale to about -540 to 540: a shifted value of
    // 8388608 gives 0.5 * 1080 - 540 = 0. Inputs thus cover more than a full turn either way.
    auto next = [&s] { s = s * 1664525u + 1013904223u; return (s >> 8) / 16777216.0f * 1080.0f - 540.0f; };
    for (int i = 0; i < 2000; ++i) {
        Vector3 in{next(), next(), next()};
        // Odd i lands within about 0.01 degrees of the upper pole and even i within the same
        // distance of the lower one.
        if (i % 7 == 0) in.x = (i % 2 ? 90.0f : -90.0f) + (next() / 540.0f) * 0.01f;  // near the poles
        // Adding 360 to a tiny negative angle such as -2e-6 rounds to exactly 360 in float,
        // because neighbouring floats there are about 3e-5 apart. The result must still be below
        // 360. This line comes last, so it wins when i is a multiple of both 7 and 11.
        if (i % 11 == 0) in = {-1e-6f * (i % 3), -2e-6f, -1e-7f};
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.eulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            ASSERT_GE(a, 0.0f) << in;
            ASSERT_LT(a, 360.0f) << in;
        }
        // Pitch may only lie in the two quarter turns next to level; 90 to 270 belongs to the
        // flipped triple.
        ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << in << " -> " << e;
        ASSERT_TRUE(sameRotation(Quaternion::Euler(e), q, 0.1f)) << in << " -> " << e;
    }
}

TEST(Quaternion, LookRotationOfWorldAxes) {
    struct Case { Vector3 forward; Vector3 up; Vector3 euler; };
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), {0, 0, 0}},
        {Vector3::right(), Vector3::up(), {0, 90, 0}},
        {Vector3::left(), Vector3::up(), {0, 270, 0}},
        {Vector3::back(), Vector3::up(), {0, 180, 0}},
        {Vector3::up(), Vector3::back(), {270, 0, 0}},
        {Vector3::down(), Vector3::forward(), {90, 0, 0}},
        {Vector3::forward(), Vector3::right(), {0, 0, 270}},
        {{0, 0, 7}, {0, 3, 0}, {0, 0, 0}},  // lengths do not matter
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // The expected Euler angles and the two turned axes are separate checks: a wrong row in
        // the table cannot agree with both.
        EXPECT_TRUE(sameRotation(q, Quaternion::Euler(c.euler))) << c.forward << " up " << c.up;
        EXPECT_TRUE(near(q * Vector3::forward(), c.forward.normalized()));
        EXPECT_TRUE(near(q * Vector3::up(), c.up.normalized()));
    }
    // An up that is not perpendicular is straightened; forward always wins.
    Quaternion q = Quaternion::LookRotation({1, 0, 1}, {0, 1, 0.5f});
    EXPECT_TRUE(near(q * Vector3::forward(), Vector3{1, 0, 1}.normalized()));
    // Removing the part of (0, 1, 0.5) along forward (1, 0, 1) straightens it. The dot product is
    // 0.5 and the squared length 2, so 0.25 of forward is subtracted, leaving (-0.25, 1, 0.25).
    EXPECT_TRUE(near(q * Vector3::up(), Vector3{-0.25f, 1, 0.25f}.normalized()));
}

TEST(Quaternion, LookRotationDegenerateInputs) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Up parallel to forward: still looks along forward.
    Quaternion q = Quaternion::LookRotation(Vector3::up(), Vector3::up());
    // With no usable up the roll is arbitrary, so only the forward direction is checked.
    EXPECT_TRUE(near(q * Vector3::forward(), Vector3::up()));
    q = Quaternion::LookRotation(Vector3::right(), Vector3::zero());
    EXPECT_TRUE(near(q * Vector3::forward(), Vector3::right()));
}

TEST(Quaternion, FromToRotation) {
    EXPECT_TRUE(sameRotation(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::FromToRotation(Vector3::up(), {0, 2, 0}), Quaternion::identity()));
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());

    struct Case { Vector3 from; Vector3 to; };
    const Case cases[] = {
        {{1, 2, 3}, {-3, 0.5f, 2}},
        {{0, 0, 1}, {0, 0, -1}},          // opposite
        {{1, 0, 0}, {-1, 0, 0}},
        {{0.3f, -0.2f, 0.9f}, {-0.3f, 0.2f, -0.9f}},
        {{1, 0, 0}, {-1, 1e-4f, 0}},      // nearly opposite
        {{1, 1e-4f, 0}, {1, 0, 0}},        // nearly the same
    };
    for (const auto& c : cases) {
        // Exactly opposite vectors have a zero cross product, so the pair itself offers no turning
        // axis. Any perpendicular axis is accepted here, as long as the turn lands on the target.
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
        // Landing on the target is not enough, since an extra twist about it would pass too.
        // Requiring the rotation angle to equal the angle between the vectors demands the shortest
        // turn.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 1e-3f);
    }
}

TEST(Quaternion, AngleAndInverse) {
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), b), 90.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(a, a), 0.0f, 1e-4f);
    // Negating all four components leaves the rotation unchanged, so the angle has to ignore the
    // sign of the dot product.
    EXPECT_NEAR(Quaternion::Angle(a, {-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-4f);
    // The half angle is 0.005 degrees, whose cosine differs from 1 by about 4e-9 and rounds to 1
    // in float. An arccosine of a float dot product would report 0 here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-5f);
    // A turn of 270 degrees is reported as the shorter 90 the other way.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-4f);

    EXPECT_TRUE(sameRotation(a * Quaternion::Inverse(a), Quaternion::identity()));
    Vector3 v{1, -2, 3};
    EXPECT_TRUE(near(Quaternion::Inverse(a) * (a * v), v));
    // A non-unit quaternion still inverts exactly.
    Quaternion scaled{a.x * 2, a.y * 2, a.z * 2, a.w * 2};
    // Doubling the components makes the squared length 4. The conjugate alone would give w = 4, so
    // the inverse has to divide by the squared length to reach 1.
    Quaternion p = scaled * Quaternion::Inverse(scaled);
    EXPECT_NEAR(p.w, 1.0f, 1e-5f);
    EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity());
}

TEST(Quaternion, LerpAndSlerpClampAndTakeTheShortWay) {
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 70, 0);
    const float dt = 0.1f;
    // Both functions share one signature, so the loop holds them to the same contract. At the
    // halfway point they agree by symmetry, which is why 0.5 can be checked for both.
    for (auto interp : {&Quaternion::Lerp, &Quaternion::Slerp}) {
        EXPECT_TRUE(sameRotation(interp(a, b, 15 * dt), b));   // 1.5 clamps to 1
        EXPECT_TRUE(sameRotation(interp(a, b, -2.0f), a));
        EXPECT_TRUE(sameRotation(interp(a, b, 0.5f), Quaternion::Euler(0, 40, 0)));
        // 10 and 350 are 20 deg apart through 0 (the quaternions' dot is negative).
        EXPECT_TRUE(sameRotation(interp(a, Quaternion::Euler(0, 350, 0), 0.5f), Quaternion::identity()));
        // Same for an explicitly negated end.
        EXPECT_TRUE(sameRotation(interp(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), Quaternion::Euler(0, 40, 0)));
        Quaternion r = interp(a, b, 0.3f);
        // A straight blend of two unit quaternions cuts inside the sphere and comes out shorter
        // than 1, so Lerp has to renormalize.
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-5f);
    }
    // Slerp moves at constant angular speed; Lerp does not over a wide arc.
    Quaternion wide = Quaternion::Euler(0, 160, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Slerp(Quaternion::identity(), wide, 0.25f)), 40.0f, 1e-3f);
    // At a quarter of the way Lerp blends 0.75 of identity with 0.25 of a half angle of 80
    // degrees. That gives a turn of about 34.5 degrees instead of 40.
    EXPECT_GT(std::fabs(Quaternion::Angle(Quaternion::identity(), Quaternion::Lerp(Quaternion::identity(), wide, 0.25f)) - 40.0f), 1.0f);
    // Nearly equal rotations do not blow up.
    Quaternion c = Quaternion::Euler(0, 10.0001f, 0);
    // The angle between the ends is close to zero here, and so is the sine that the slerp weights
    // divide by.
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, c, 0.5f), a));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    // A step larger than the remaining 90 degrees returns the target itself, hence the exact
    // comparison. The next line covers zero distance, where the step fraction would divide by
    // zero.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 100), to);
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);
    EXPECT_TRUE(sameRotation(Quaternion::RotateTowards(from, to, 0), from));
}

TEST(Quaternion, NormalizeFallsBackToIdentity) {
    Quaternion q = Quaternion::Normalize({0, 2, 0, 0});
    EXPECT_EQ(q, Quaternion(0, 1, 0, 0));
    // A zero quaternion has no direction to scale to length 1, so identity stands in for it.
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity());
}
