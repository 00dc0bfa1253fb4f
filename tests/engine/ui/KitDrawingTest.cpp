// What the UI kit's pictures are drawn with: the recipe shapes of its icons and lettering, and
// labels that shrink to keep to their buttons in every language.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/TextureRecipe.h"

namespace {

int alphaAt(const engine::Texture& t, int x, int y) { return t.pixel(x, y).a; }

TEST(KitRecipes, APolygonFillsItsInsideByTheEvenOddRule) {
    // A square wound twice over itself leaves its inner square clear.
    auto t = engine::generateTexture(R"({"size": [40, 40], "layers": [{"type": "polygon", "color": "#ffffff",
        "softness": 0, "points": [[0.1, 0.1], [0.9, 0.1], [0.9, 0.9], [0.1, 0.9],
                                  [0.1, 0.1], [0.3, 0.3], [0.3, 0.7], [0.7, 0.7], [0.7, 0.3], [0.3, 0.3]]}]})",
                                     "p");
    ASSERT_TRUE(t);
    EXPECT_EQ(alphaAt(*t, 6, 20), 255);   // between the two outlines
    EXPECT_EQ(alphaAt(*t, 20, 20), 0);    // inside the inner one
    EXPECT_EQ(alphaAt(*t, 1, 1), 0);      // outside
}

TEST(KitRecipes, ALineIsAStrokeWithRoundEnds) {
    auto t = engine::generateTexture(R"({"size": [100, 50], "layers": [{"type": "line", "color": "#ffffff",
        "width": 0.2, "softness": 0, "points": [[0.3, 0.5], [0.7, 0.5]]}]})", "l");
    ASSERT_TRUE(t);
    EXPECT_EQ(alphaAt(*t, 50, 25), 255);
    EXPECT_EQ(alphaAt(*t, 50, 25 + 8), 255);  // 0.2 of the width across: 20 pixels
    EXPECT_EQ(alphaAt(*t, 50, 25 + 12), 0);
    EXPECT_EQ(alphaAt(*t, 22, 25), 255);      // the round end reaches past the last point
    EXPECT_EQ(alphaAt(*t, 22, 25 + 8), 0);    // but is round, not square
}

TEST(KitRecipes, ARingMayBeAnArcClockwiseFromTheTop) {
    auto t = engine::generateTexture(R"({"size": [100, 100], "layers": [{"type": "ring", "color": "#ffffff",
        "radius": 0.4, "width": 0.1, "from": 0, "to": 180, "softness": 0}]})", "r");
    ASSERT_TRUE(t);
    EXPECT_EQ(alphaAt(*t, 50, 50), 0);    // the hole
    EXPECT_EQ(alphaAt(*t, 90, 50), 255);  // right, at 90 degrees
    EXPECT_EQ(alphaAt(*t, 10, 50), 0);    // left, at 270: not part of the arc
    EXPECT_EQ(alphaAt(*t, 50, 10), 255);  // the top end
}

TEST(KitRecipes, ShapesWithTooFewPointsAreRefused) {
    engine::log::ScopedCapture capture(false);
    EXPECT_FALSE(engine::generateTexture(R"({"layers": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})", "bad"));
    EXPECT_FALSE(engine::generateTexture(R"({"layers": [{"type": "line", "points": [[0, 0]]}]})", "bad"));
    EXPECT_FALSE(engine::generateTexture(R"({"layers": [{"type": "line", "points": [[0, "a"], [1, 1]]}]})", "bad"));
    EXPECT_EQ(capture.count(engine::log::Level::Warning, "texture recipe 'bad'"), 3u);
}

engine::DrawItem2D label(std::string text, bool fit) {
    engine::DrawItem2D item;
    item.kind = engine::DrawItem2D::Kind::Text;
    item.text = std::move(text);
    item.rect = {100, 100, 300, 60};
    item.fontSize = 48;
    item.align = engine::TextAlign::MiddleCenter;
    item.fit = fit;
    return item;
}

TEST(KitText, ALabelThatAsksToFitShrinksIntoItsRectangle) {
    engine::FontAtlas atlas;
    ASSERT_TRUE(atlas.ready());
    // A long German word on a button made for a short English one.
    for (const char* text : {"Einstellungen speichern", "Geschwindigkeitsbegrenzung"}) {
        SCOPED_TRACE(text);
        auto loose = atlas.layout(label(text, false));
        auto fitted = atlas.layout(label(text, true));
        ASSERT_FALSE(fitted.empty());
        float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
        for (const auto& q : fitted) {
            top = std::min(top, q.screen.y);
            bottom = std::max(bottom, q.screen.y + q.screen.height);
            left = std::min(left, q.screen.x);
            right = std::max(right, q.screen.x + q.screen.width);
        }
        EXPECT_GE(left, 99.0f);
        EXPECT_LE(right, 401.0f);
        EXPECT_GE(top, 99.0f);
        EXPECT_LE(bottom, 161.0f);
        EXPECT_LT(fitted.front().screen.height, loose.front().screen.height);
    }
    // A text that fits keeps its size.
    auto shortLoose = atlas.layout(label("Play", false));
    auto shortFitted = atlas.layout(label("Play", true));
    ASSERT_EQ(shortLoose.size(), shortFitted.size());
    EXPECT_FLOAT_EQ(shortLoose[0].screen.height, shortFitted[0].screen.height);
}

}  // namespace
