/*
 * Checks that colour blending and the step down to 8-bit channels stay in range, and that the
 * 8-bit form survives a trip through floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Color.h"

using engine::Color;
using engine::Color32;

TEST(Color, LerpClampsT) {
    Color a{0, 0, 0, 0}, b{1, 0.5f, 0.25f, 1};
    EXPECT_EQ(Color::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Color::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Color::Lerp(a, b, 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
}

TEST(Color, ToColor32ClampsAndRounds) {
    struct Case { float in; int out; };
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.499f, 127}, {1.5f, 255}, {-0.2f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {1.0f / 255.0f, 1},
    };
    // Scaling is by 255 and to the nearest step: 0.5 gives 127.5 and so 128, while 0.499 gives
    // about 127.2 and so 127. NaN must end as 0.
    for (const auto& c : cases) {
        Color32 k = Color(c.in, c.in, c.in, c.in).toColor32();
        EXPECT_EQ(k.r, c.out) << c.in;
        EXPECT_EQ(k.a, c.out) << c.in;
    }
    for (int v = 0; v < 256; ++v) {
        auto b = static_cast<std::uint8_t>(v);
        Color32 k{b, b, b, b};
        EXPECT_EQ(k.toColor().toColor32(), k) << v;
    }
    EXPECT_EQ(Color32(255, 0, 51, 255).toColor(), Color(1, 0, 0.2f, 1));
}
