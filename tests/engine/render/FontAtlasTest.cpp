/*
 * Checks the way from a text item to glyph quads, each with a place on the screen and a patch of
 * the atlas, along with measuring, wrapping, alignment and UTF-8 decoding. Layout fills the atlas
 * as it meets new glyphs, so the cache count and the dirty rows are read after it. Tests that need
 * real glyphs stop early unless the atlas is ready, because they rely on fonts installed on the
 * machine.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"

using engine::DrawItem2D;
using engine::FontAtlas;

namespace {

// The default rectangle is wide enough to keep the short samples on one line.
DrawItem2D text(std::string s, engine::Rect2D rect = {0, 0, 1000, 100}, engine::TextAlign align = engine::TextAlign::UpperLeft) {
    DrawItem2D item;
    item.kind = DrawItem2D::Kind::Text;
    item.text = std::move(s);
    item.rect = rect;
    item.fontSize = 24;
    item.align = align;
    return item;
}

// Texels of the atlas under the glyph quads that have some coverage.
int inked(const FontAtlas& atlas, const std::vector<engine::GlyphQuad>& quads) {
    int n = 0;
    for (const auto& q : quads) {
        // Texture coordinates are fractions of the square atlas, so multiplying by its size gives
        // texels. The end texel is exclusive, which keeps a neighbouring glyph out of the count.
        int x0 = static_cast<int>(q.u0 * FontAtlas::kAtlasSize), x1 = static_cast<int>(q.u1 * FontAtlas::kAtlasSize);
        int y0 = static_cast<int>(q.v0 * FontAtlas::kAtlasSize), y1 = static_cast<int>(q.v1 * FontAtlas::kAtlasSize);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (atlas.pixels()[static_cast<std::size_t>(y) * FontAtlas::kAtlasSize + static_cast<std::size_t>(x)] > 64) ++n;
    }
    return n;
}

}  // namespace

TEST(FontAtlas, LatinCyrillicAndCjkTextAllGetGlyphs) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.ready()) << "DejaVu Sans is part of the build machine";
    struct Case {
        const char* text;
        std::size_t glyphs;
    } cases[] = {{"Kipu", 4}, {"Привет", 6}, {"Çılgın Şoför", 11}, {"你好世界", 4}, {"ナッツ", 3}, {"견과", 2}};
    // Spaces give no quad: "Çılgın Şoför" has 6 + 5 letters and so 11 quads.
    for (const Case& c : cases) {
        auto quads = atlas.layout(text(c.text));
        EXPECT_EQ(quads.size(), c.glyphs) << c.text;
        // Counting covered texels catches quads that exist but point at an empty part of the
        // atlas.
        EXPECT_GT(inked(atlas, quads), 20 * static_cast<int>(c.glyphs)) << c.text;
    }
}

TEST(FontAtlas, GlyphsAreCachedPerSize) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.ready());
    atlas.layout(text("aaaa"));
    std::size_t n = atlas.cachedGlyphs();
    EXPECT_EQ(n, 1u);
    int first = 0, last = 0;
    // Taking the dirty rows also clears them, which is why the second layout of the same text
    // reports none.
    EXPECT_TRUE(atlas.takeDirtyRows(first, last));
    EXPECT_LT(first, last);
    atlas.layout(text("aaaa"));
    EXPECT_FALSE(atlas.takeDirtyRows(first, last)) << "nothing new to upload";
    // The scale changes the pixel size of the glyph, so the same letter is stored a second time.
    atlas.layout(text("aaaa"), 2.0f);
    EXPECT_EQ(atlas.cachedGlyphs(), 2u);
}

TEST(FontAtlas, LongTextWrapsAtTheRectangleWidth) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.ready());
    engine::Vector2 one = atlas.measure("the cart rolls on", 24);
    engine::Vector2 wrapped = atlas.measure("the cart rolls on", 24, one.x * 0.6f);
    EXPECT_NEAR(wrapped.y, one.y * 2, 1);
    EXPECT_LE(wrapped.x, one.x * 0.6f);
    // CJK text breaks between any two characters.
    engine::Vector2 cjk = atlas.measure("你好世界你好世界", 24);
    // Half the width holds four of the eight characters; the extra unit keeps rounding from
    // pushing the fourth to another line.
    EXPECT_NEAR(atlas.measure("你好世界你好世界", 24, cjk.x / 2 + 1).y, cjk.y * 2, 1);
    EXPECT_NEAR(atlas.measure("a\nb\nc", 24).y, one.y * 3, 1);
}

TEST(FontAtlas, AlignmentPlacesTheTextInItsRectangle) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.ready());
    engine::Rect2D r{100, 50, 400, 200};
    auto left = atlas.layout(text("mid", r, engine::TextAlign::UpperLeft));
    auto centre = atlas.layout(text("mid", r, engine::TextAlign::MiddleCenter));
    auto right = atlas.layout(text("mid", r, engine::TextAlign::LowerRight));
    ASSERT_EQ(left.size(), 3u);
    EXPECT_NEAR(left.front().screen.x, 100, 4);
    EXPECT_NEAR(left.front().screen.y, 50, 24);
    float width = right.back().screen.x + right.back().screen.width - right.front().screen.x;
    // The rectangle spans x from 100 to 500 and y from 50 to 250, so its middle is (300, 150). The
    // tolerance of 4 leaves room for the blank margin beside a glyph.
    EXPECT_NEAR(right.back().screen.x + right.back().screen.width, 500, 4);
    EXPECT_NEAR(centre.front().screen.x, 300 - width / 2, 4);
    EXPECT_GT(centre.front().screen.y, 120);
    EXPECT_LT(centre.front().screen.y, 150);
    EXPECT_GT(right.front().screen.y, 200);
}

TEST(FontAtlas, MalformedUtf8IsShownAsReplacementCharacters) {
    // The literal is split because a hex escape would otherwise take in the b as another digit.
    EXPECT_EQ(engine::decodeUtf8("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    // A sequence cut short gives one replacement for each of its bytes, not one for the whole.
    EXPECT_EQ(engine::decodeUtf8("\xe4\xbd"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(engine::decodeUtf8("\xc0\xaf"), (std::u32string{0xFFFD, 0xFFFD})) << "overlong";
    EXPECT_EQ(engine::decodeUtf8("\xed\xa0\x80").size(), 3u) << "surrogate";
    EXPECT_EQ(engine::decodeUtf8("\xf0\x9f\x98\x80"), std::u32string{0x1F600});
    FontAtlas atlas;
    ASSERT_TRUE(atlas.ready());
    EXPECT_NO_FATAL_FAILURE(atlas.layout(text("ok\xff\xfe\xed\xa0\x80")));
}

TEST(FontAtlas, AMissingFontSaysSoOnceAndDrawsNothing) {
    // The capture starts before the atlas is made, so an error logged during construction is
    // counted too.
    engine::log::ScopedCapture cap(false);
    engine::FontFiles files;
    files.regular = "/nonexistent/font.ttf";
    FontAtlas atlas(files);
    EXPECT_FALSE(atlas.ready());
    EXPECT_TRUE(atlas.layout(text("hello")).empty());
    EXPECT_EQ(cap.count(engine::log::Level::Error, "font '/nonexistent/font.ttf' cannot be loaded"), 1u);
}
