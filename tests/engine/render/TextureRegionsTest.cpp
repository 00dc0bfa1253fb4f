#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/TextureRegions.h"

using engine::Color;
using engine::Color32;
using engine::Texture;
using engine::TextureRamp;

namespace {

// An opaque white 8x8 texture with one red texel at (x, texture row counted from the bottom)
// and one half-clear texel.
Texture spotted() {
    Texture t("t", 8, 8, Color32(255, 255, 255, 255));
    t.setPixel(6, 8 - 1 - 6, Color32(255, 0, 0, 255));  // texel (6, row 6): u, v in [0.75, 0.875]
    t.setPixel(0, 8 - 1 - 0, Color32(255, 255, 255, 128));  // texel (0, row 0): the bottom-left corner
    return t;
}

// A texture whose colour changes along v only (rows of one colour), evenly from `bottom` to `top`.
Texture rampTexture(int w, int h, Color32 bottom, Color32 top) {
    Texture t("ramp", w, h);
    for (int row = 0; row < h; ++row) {
        const float f = h > 1 ? static_cast<float>(row) / static_cast<float>(h - 1) : 0;
        auto mix = [&](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * f)); };
        for (int x = 0; x < w; ++x) t.setPixel(x, h - 1 - row, Color32(mix(bottom.r, top.r), mix(bottom.g, top.g), mix(bottom.b, top.b), mix(bottom.a, top.a)));
    }
    return t;
}

// What a bilinear filter reads along v at coordinate t, from the texture itself (column 0).
Color filteredAlongV(const Texture& tex, float t, bool repeat) {
    const int n = tex.height;
    const float p = t * static_cast<float>(n) - 0.5f;
    const int i0 = static_cast<int>(std::floor(p));
    const float f = p - static_cast<float>(i0);
    auto texel = [&](int i) {
        i = repeat ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
        return tex.pixel(0, n - 1 - i).toColor();
    };
    const Color a = texel(i0), b = texel(i0 + 1);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace

TEST(TextureRegions, RegionLookSeesEveryTexelTheFilterAndItsMarginReach) {
    const Texture t = spotted();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float u0, v0, u1, v1;
        int margin;
        bool repeat;
        bool uniform, opaque;
    };
    const Case cases[] = {
        {"the white middle", 0.3f, 0.3f, 0.45f, 0.45f, 0, false, true, true},
        // The filter reads the texel beyond the edge of the rectangle too.
        {"next to the red texel", 0.3f, 0.3f, 0.74f, 0.74f, 0, false, false, true},
        {"a margin reaching it", 0.4f, 0.4f, 0.6f, 0.6f, 1, false, false, true},
        {"a margin short of it", 0.4f, 0.4f, 0.6f, 0.6f, 0, false, true, true},
        {"the clear corner", 0.0f, 0.0f, 0.1f, 0.1f, 0, false, false, false},
        // Wrapping round, the top-right corner reads the bottom-left texel; clamped it does not.
        {"top right, repeating", 0.95f, 0.95f, 1.0f, 1.0f, 0, true, false, false},
        {"top right, clamped", 0.95f, 0.95f, 1.0f, 1.0f, 0, false, true, true},
        {"not finite", 0.2f, 0.2f, inf, 0.4f, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::RegionLook look = engine::lookOfRegion(t, c.u0, c.v0, c.u1, c.v1, c.margin, c.repeat);
        EXPECT_EQ(look.opaque(), c.opaque);
        EXPECT_EQ(look.uniform, c.uniform);
    }
    const engine::RegionLook white = engine::lookOfRegion(t, 0.3f, 0.3f, 0.45f, 0.45f, 0, false);
    EXPECT_EQ(white.color, Color32(255, 255, 255, 255));
    EXPECT_FALSE(engine::lookOfRegion(Texture{}, 0, 0, 1, 1, 0, false).uniform);
}

TEST(TextureRegions, RampIsFoundAlongEitherAxisAndFilteredAsTheTextureIs) {
    const Texture tex = rampTexture(4, 16, Color32(20, 60, 200), Color32(200, 230, 250));
    auto ramp = engine::rampOf(tex);
    ASSERT_TRUE(ramp);
    EXPECT_TRUE(ramp->alongV);
    EXPECT_EQ(ramp->texels, 16);
    EXPECT_NEAR(ramp->first.r, 20 / 255.0f, 1e-3f);
    EXPECT_NEAR(ramp->last.r, 200 / 255.0f, 1e-3f);
    for (bool repeat : {false, true})
        for (float t = -0.6f; t <= 1.6f; t += 0.01f) {
            const Color want = filteredAlongV(tex, t, repeat), got = ramp->at(t, repeat);
            ASSERT_NEAR(got.r, want.r, 1.5f / 255) << "t " << t << " repeat " << repeat;
            ASSERT_NEAR(got.b, want.b, 1.5f / 255) << "t " << t << " repeat " << repeat;
        }

    // The same ramp turned on its side.
    Texture side("side", 16, 4);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 4; ++y) side.setPixel(x, y, tex.pixel(0, 15 - x));
    auto across = engine::rampOf(side);
    ASSERT_TRUE(across);
    EXPECT_FALSE(across->alongV);

    // Not ramps: a row that is not one colour, a ramp that bends in its middle.
    Texture flecked = tex;
    flecked.setPixel(2, 7, Color32(0, 0, 0));
    EXPECT_FALSE(engine::rampOf(flecked));
    Texture bent = rampTexture(4, 16, Color32(20, 60, 200), Color32(200, 230, 250));
    for (int row = 8; row < 16; ++row)
        for (int x = 0; x < 4; ++x) bent.setPixel(x, 15 - row, Color32(200, 230, 250));
    EXPECT_FALSE(engine::rampOf(bent));
    EXPECT_FALSE(engine::rampOf(Texture{}));
}

TEST(TextureRegions, RampBendsAtItsEndTexelsAndRefusesTooMany) {
    TextureRamp r;
    r.texels = 4;  // end texel centres at 0.125 and 0.875
    std::vector<float> at;
    ASSERT_TRUE(r.bends(0.0f, 1.0f, false, 8, at));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], 0.125f, 1e-6f);
    EXPECT_NEAR(at[1], 0.875f, 1e-6f);
    ASSERT_TRUE(r.bends(0.2f, 0.8f, false, 8, at));
    EXPECT_TRUE(at.empty());
    // Repeating over two copies: both ends of each copy bend.
    ASSERT_TRUE(r.bends(0.0f, 2.0f, true, 8, at));
    EXPECT_EQ(at.size(), 4u);
    EXPECT_FALSE(r.bends(0.0f, 20.0f, true, 8, at));
    EXPECT_FALSE(r.bends(0.0f, std::numeric_limits<float>::infinity(), true, 8, at));
}
