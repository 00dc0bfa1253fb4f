/*
 * Checks the easing functions from several sides: their names, their end points, exact values at
 * chosen points, the symmetry between related curves and their overall shape. Curves are visited
 * by casting 0 up to kEaseCurveCount - 1 to the enum, so the tests depend on its values being
 * contiguous and in a fixed order. The closed-form table pins single points, while the sampled
 * tests catch errors between them. Failure messages carry the curve's name, since one loop covers
 * many curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Easing.h"

using engine::EaseCurve;
using engine::evaluateEase;

namespace {

// Builds the list from the count, so a curve added to the enum and counted is picked up by the
// tests that loop over it.
std::vector<EaseCurve> allCurves() {
    std::vector<EaseCurve> out;
    for (int i = 0; i < engine::kEaseCurveCount; ++i) out.push_back(static_cast<EaseCurve>(i));
    return out;
}

std::string nameOf(EaseCurve c) { return std::string(engine::easeCurveName(c)); }

}  // namespace

// The position in this list is the enum value, so reordering the enum or inserting a curve in the
// middle fails here. Each name must also convert back to the same curve.
TEST(Easing, NamesInOrderAndRoundTrip) {
    const std::vector<std::string> expected = {
        "easeInQuad",    "easeOutQuad",    "easeInOutQuad",   "easeInCubic",   "easeOutCubic",
        "easeInOutCubic", "easeInQuart",   "easeOutQuart",    "easeInOutQuart", "easeInQuint",
        "easeOutQuint",  "easeInOutQuint", "easeInSine",      "easeOutSine",   "easeInOutSine",
        "easeInExpo",    "easeOutExpo",    "easeInOutExpo",   "easeInCirc",    "easeOutCirc",
        "easeInOutCirc", "linear",         "spring",          "easeInBounce",  "easeOutBounce",
        "easeInOutBounce", "easeInBack",   "easeOutBack",     "easeInOutBack", "easeInElastic",
        "easeOutElastic", "easeInOutElastic", "punch"};
    // Stops the test on a size mismatch, because the loop below indexes the list up to
    // kEaseCurveCount.
    ASSERT_EQ(static_cast<int>(expected.size()), engine::kEaseCurveCount);
    for (int i = 0; i < engine::kEaseCurveCount; ++i) {
        auto c = static_cast<EaseCurve>(i);
        EXPECT_EQ(nameOf(c), expected[static_cast<std::size_t>(i)]);
        auto back = engine::easeCurveFromName(expected[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(back.has_value()) << expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(*back, c);
    }
    // Lookup is case-sensitive, and an unknown or empty name gives an empty optional instead of a
    // default curve.
    EXPECT_FALSE(engine::easeCurveFromName("EaseInQuad").has_value());
    EXPECT_FALSE(engine::easeCurveFromName("").has_value());
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExceptPunch) {
    for (EaseCurve c : allCurves()) {
        EXPECT_NEAR(evaluateEase(c, 0), 0.0f, 1e-6f) << nameOf(c);
        // Punch swings around 0 and comes back to it, so it ends where it started.
        const float end = c == EaseCurve::Punch ? 0.0f : 1.0f;
        EXPECT_NEAR(evaluateEase(c, 1), end, 1e-6f) << nameOf(c);
        // Progress outside [0, 1] is clamped.
        EXPECT_EQ(evaluateEase(c, -0.5f), evaluateEase(c, 0)) << nameOf(c);
        EXPECT_EQ(evaluateEase(c, 1.5f), evaluateEase(c, 1)) << nameOf(c);
    }
}

// Expected values can be worked out by hand: OutQuad at 0.3 is 1 - 0.7² = 0.51, and InOutQuad at
// 0.25 is 2 × 0.25² = 0.125. Many in-out values at 0.25 are half the in curve at 0.5, such as
// InOutBounce with 0.234375 / 2 = 0.1171875. InOutBack and InOutElastic are not, so their values
// cannot be derived that way.
TEST(Easing, MidpointsMatchTheClosedForms) {
    struct Case {
        EaseCurve curve;
        float t;
        double expected;
    };
    const Case cases[] = {
        {EaseCurve::InQuad, 0.3f, 0.09},
        {EaseCurve::OutQuad, 0.3f, 0.51},
        {EaseCurve::InOutQuad, 0.25f, 0.125},
        {EaseCurve::InOutQuad, 0.75f, 0.875},
        {EaseCurve::InCubic, 0.5f, 0.125},
        {EaseCurve::OutCubic, 0.5f, 0.875},
        {EaseCurve::InOutCubic, 0.25f, 0.0625},
        {EaseCurve::InQuart, 0.5f, 0.0625},
        {EaseCurve::OutQuart, 0.5f, 0.9375},
        {EaseCurve::InOutQuart, 0.25f, 0.03125},
        {EaseCurve::InQuint, 0.5f, 0.03125},
        {EaseCurve::OutQuint, 0.5f, 0.96875},
        {EaseCurve::InOutQuint, 0.75f, 0.984375},
        {EaseCurve::InSine, 0.5f, 1 - std::sqrt(0.5)},
        {EaseCurve::OutSine, 0.5f, std::sqrt(0.5)},
        {EaseCurve::InOutSine, 0.25f, 0.5 * (1 - std::sqrt(0.5))},
        {EaseCurve::InExpo, 0.5f, 0.03125},
        {EaseCurve::OutExpo, 0.5f, 0.96875},
        {EaseCurve::InOutExpo, 0.25f, 0.015625},
        {EaseCurve::InCirc, 0.5f, 1 - std::sqrt(0.75)},
        {EaseCurve::OutCirc, 0.5f, std::sqrt(0.75)},
        {EaseCurve::InOutCirc, 0.25f, 0.5 * (1 - std::sqrt(0.75))},
        {EaseCurve::Linear, 0.37f, 0.37},
        {EaseCurve::OutBounce, 0.2f, 0.3025},
        {EaseCurve::OutBounce, 0.5f, 0.765625},
        {EaseCurve::InBounce, 0.5f, 0.234375},
        {EaseCurve::InOutBounce, 0.25f, 0.1171875},
        {EaseCurve::InBack, 0.5f, -0.0876975},
        {EaseCurve::OutBack, 0.5f, 1.0876975},
        {EaseCurve::InOutBack, 0.25f, -0.09968184375},
        {EaseCurve::InElastic, 0.5f, -0.015625},
        {EaseCurve::OutElastic, 0.5f, 1.015625},
        {EaseCurve::InOutElastic, 0.25f, 0.0119694444},
        {EaseCurve::Spring, 0.5f, 1.0510158019},
        {EaseCurve::Spring, 0.25f, 0.6633367090},
        {EaseCurve::Punch, 0.075f, 0.5946035575},
        {EaseCurve::Punch, 0.225f, -0.2102241038},
    };
    // The small tolerance covers float rounding, including inputs such as 0.3f that are not exact.
    for (const auto& c : cases)
        EXPECT_NEAR(evaluateEase(c.curve, c.t), c.expected, 2e-6) << nameOf(c.curve) << " at " << c.t;
}

TEST(Easing, OutCurvesMirrorInCurvesAndInOutIsPointSymmetric) {
    const EaseCurve families[][3] = {
        {EaseCurve::InQuad, EaseCurve::OutQuad, EaseCurve::InOutQuad},
        {EaseCurve::InCubic, EaseCurve::OutCubic, EaseCurve::InOutCubic},
        {EaseCurve::InQuart, EaseCurve::OutQuart, EaseCurve::InOutQuart},
        {EaseCurve::InQuint, EaseCurve::OutQuint, EaseCurve::InOutQuint},
        {EaseCurve::InSine, EaseCurve::OutSine, EaseCurve::InOutSine},
        {EaseCurve::InExpo, EaseCurve::OutExpo, EaseCurve::InOutExpo},
        {EaseCurve::InCirc, EaseCurve::OutCirc, EaseCurve::InOutCirc},
        {EaseCurve::InBounce, EaseCurve::OutBounce, EaseCurve::InOutBounce},
        {EaseCurve::InBack, EaseCurve::OutBack, EaseCurve::InOutBack},
        {EaseCurve::InElastic, EaseCurve::OutElastic, EaseCurve::InOutElastic},
    };
    for (const auto& f : families) {
        for (int i = 0; i <= 20; ++i) {
            float t = static_cast<float>(i) / 20;
            EXPECT_NEAR(evaluateEase(f[1], t), 1 - evaluateEase(f[0], 1 - t), 1e-5f) << nameOf(f[1]) << " " << t;
            EXPECT_NEAR(evaluateEase(f[2], t) + evaluateEase(f[2], 1 - t), 1.0f, 1e-5f) << nameOf(f[2]) << " " << t;
        }
    }
}

// Takes every curve up to and including Linear, so it relies on the enum placing the springing,
// bouncing and overshooting curves after it. A curve that dips or exceeds 1 would fail if it were
// inserted earlier.
TEST(Easing, PlainCurvesNeverGoBackwards) {
    for (int c = 0; c <= static_cast<int>(EaseCurve::Linear); ++c) {
        auto curve = static_cast<EaseCurve>(c);
        float prev = evaluateEase(curve, 0);
        for (int i = 1; i <= 200; ++i) {
            float v = evaluateEase(curve, static_cast<float>(i) / 200);
            // Compares with the previous sample, not the start, so even a small dip between
            // neighbours is found; the slack only absorbs rounding.
            EXPECT_GE(v, prev - 1e-6f) << nameOf(curve) << " at " << i;
            EXPECT_LE(v, 1.0f + 1e-6f) << nameOf(curve);
            prev = v;
        }
    }
}

// Scans 1001 points and keeps the extremes. The limits sit just inside known values: Spring is
// about 1.051 at 0.5, and Punch is about 0.595 at 0.075 and -0.210 at 0.225.
TEST(Easing, SpringOvershootsAndPunchSwingsBothWays) {
    float springMax = 0, punchMax = 0, punchMin = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = static_cast<float>(i) / 1000;
        springMax = std::max(springMax, evaluateEase(EaseCurve::Spring, t));
        punchMax = std::max(punchMax, evaluateEase(EaseCurve::Punch, t));
        punchMin = std::min(punchMin, evaluateEase(EaseCurve::Punch, t));
    }
    EXPECT_GT(springMax, 1.05f);
    EXPECT_GT(punchMax, 0.5f);
    EXPECT_LT(punchMin, -0.1f);
    // The punch has died away well before its end.
    EXPECT_LT(std::fabs(evaluateEase(EaseCurve::Punch, 0.95f)), 0.01f);
}
