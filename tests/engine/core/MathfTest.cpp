/*
 * Pins the results of the Mathf helpers at their edges: wrapped angles, clamped blends, equal
 * ends, halves and zero.
 */
#include <gtest/gtest.h>

#include "engine/core/Mathf.h"

namespace Mathf = engine::Mathf;

TEST(Mathf, AnglesWrapTheShortWay) {
    struct Case { float from, to, delta; };
    // The difference lies above -180 and goes up to 180 inclusive, so both half-turn cases give
    // +180. 720 is two whole turns, which leaves 30.
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {90, 90, 0}, {720, 30, 30}, {-10, 10, 20},
    };
    for (const auto& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " " << c.to;
    // The result is not wrapped back below 360: the short way from 350 to 10 is 20, and half of it
    // gives 350 + 10 = 360.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2.0f), 370.0f, 1e-4f);  // t clamped
    EXPECT_NEAR(Mathf::Repeat(-30, 360), 330.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(725, 360), 5.0f, 1e-4f);
    EXPECT_NEAR(Mathf::PingPong(3, 2), 1.0f, 1e-6f);
}

TEST(Mathf, InterpolationClampsAndStepsNeverOvershoot) {
    const float dt = 0.1f;
    EXPECT_EQ(Mathf::Lerp(0, 10, 15 * dt), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
    // Equal ends would mean dividing by zero; the expected answer is 0.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 30), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10, 0, 3), 7.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(Mathf, RoundingAndSign) {
    struct Case { float v; int round, floor, ceil; };
    // Halves go to the even neighbour: 2.5 to 2 but 3.5 to 4.
    const Case cases[] = {
        {2.5f, 2, 2, 3}, {3.5f, 4, 3, 4}, {-0.5f, 0, -1, 0}, {-1.5f, -2, -2, -1}, {1.4f, 1, 1, 2}, {-2.6f, -3, -3, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
    }
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}
