/*
 * Checks the draw list the UI produces each frame: its order, colours, pixel rectangles, texture
 * rectangles and clipping. The helpers run a frame before they read the list, so a change made in
 * a test shows up at the next query. Most tests name the sprite after its element and look items
 * up by that name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

class CanvasDraw : public uitest::UiFixture {
protected:
    // Runs a frame first, so the list reflects the latest changes. The reference points into the
    // world's own frame data, so read it before the next call.
    const DrawList2D& drawn() {
        world.frame(1.0f / 60);
        return world.service<UiFrame>().drawList;
    }
    std::vector<std::string> sprites() {
        std::vector<std::string> out;
        // Names each item by its text or its sprite, in drawing order.
        for (const auto& item : drawn().items) out.push_back(item.kind == DrawItem2D::Kind::Text ? item.text : item.sprite);
        return out;
    }
    Image& sprite(const std::string& name, GameObject* parent = nullptr) {
        // The name serves as both object and sprite name, which lets item() find it later.
        Image& img = imageElement(name, {}, {10, 10}, parent);
        img.setSprite(name);
        return img;
    }
    // Gives null when nothing with that sprite was drawn. Each call runs a frame, so don't hold
    // the pointer across another one.
    const DrawItem2D* item(const std::string& spriteName) {
        for (const auto& i : drawn().items)
            if (i.sprite == spriteName) return &i;
        return nullptr;
    }
};

TEST_F(CanvasDraw, SiblingOrderDepthFirstDecidesWhatIsDrawnOnTop) {
    auto& a = sprite("a");
    sprite("a1", &a.gameObject());
    sprite("a2", &a.gameObject());
    auto& b = sprite("b");
    // A parent is drawn before its children and a whole subtree before the next sibling, so later
    // items lie on top.
    EXPECT_EQ(sprites(), (std::vector<std::string>{"a", "a1", "a2", "b"}));
    b.transform().setAsFirstSibling();
    EXPECT_EQ(sprites(), (std::vector<std::string>{"b", "a", "a1", "a2"}));
    // The canvas's own copy of its list holds the same items.
    EXPECT_EQ(canvas->drawList().items.size(), 4u);
}

TEST_F(CanvasDraw, CanvasGroupAlphaMultipliesDownTheTree) {
    auto& panel = element("Panel", {}, {500, 500});
    panel.gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
    auto& sub = element("Sub", {}, {100, 100}, &panel.gameObject());
    sub.gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
    auto& inner = sprite("inner", &sub.gameObject());
    inner.setAlpha(0.8f);
    sprite("half", &panel.gameObject());
    auto& free = sprite("free");
    free.setAlpha(0.8f);
    ASSERT_NE(item("inner"), nullptr);
    // 0.8 of its own times 0.5 from each of the two groups gives 0.2. "half" is under one group,
    // and "free" is outside both and keeps its 0.8.
    EXPECT_NEAR(item("inner")->color.a, 0.2f, 1e-6f);
    EXPECT_NEAR(item("half")->color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(item("free")->color.a, 0.8f, 1e-6f);

    // A group that ignores its parents starts again from 1; a group at 0 hides everything.
    sub.gameObject().getComponent<CanvasGroup>()->ignoreParentGroups = true;
    // The outer group no longer counts, leaving 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(item("inner")->color.a, 0.4f, 1e-6f);
    panel.gameObject().getComponent<CanvasGroup>()->alpha = 0;
    // At alpha 0 no item is produced at all, rather than a transparent one.
    EXPECT_EQ(item("half"), nullptr);
}

TEST_F(CanvasDraw, InactiveObjectsAndDisabledGraphicsAreNotDrawn) {
    auto& hidden = sprite("hidden");
    sprite("underHidden", &hidden.gameObject());
    auto& off = sprite("off");
    sprite("underOff", &off.gameObject());
    hidden.gameObject().setActive(false);
    off.setEnabled(false);
    // An inactive object takes its subtree with it, whereas a disabled image hides just itself and
    // its child is still drawn.
    EXPECT_EQ(sprites(), (std::vector<std::string>{"underOff"}));
}

TEST_F(CanvasDraw, CanvasesAreDrawnInSortingOrder) {
    sprite("front");
    auto& back = world.createObject("Back");
    // Created after the fixture's canvas but sorted below it, so its sprite must come out first.
    back.addComponent<Canvas>().sortingOrder = -1;
    sprite("back", &back);
    auto& off = world.createObject("Off");
    off.addComponent<Canvas>().sortingOrder = 5;
    sprite("off", &off);
    // Disabling the canvas keeps its sprites off the screen, even though its sorting order is the
    // highest.
    off.getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(sprites(), (std::vector<std::string>{"back", "front"}));
}

TEST_F(CanvasDraw, ItemsAreInScreenPixelsWithScaledTextAndFill) {
    world.service<Device>().setScreenSize(1280, 720);  // scale 2/3
    auto& bar = imageElement("Bar", {150, 75}, {300, 150});
    bar.setSprite("bar");
    bar.type = Image::Type::Filled;
    bar.setFillAmount(0.25f);
    auto& label = element("Label", {0, 0}, {600, 90}).gameObject().addComponent<Text>();
    label.setText("Nuts");
    label.setFontSize(48);
    label.setAlignment(TextAlign::MiddleCenter);
    label.setColor({1, 0, 0, 1});
    auto& outline = label.gameObject().addComponent<Outline>();
    outline.effectDistance = {3, -3};

    // Two thirds of the bar's 300 x 150 is 200 x 100 pixels, and a quarter of that width is 50.
    // Rectangles count y from the top: the bar's upper edge at 690 becomes 460 pixels from the
    // bottom, so 720 - 460 = 260.
    const auto& items = drawn().items;
    ASSERT_EQ(items.size(), 2u);
    // The bar spans canvas (960 .. 1260, 540 .. 690), a quarter of it filled from the left.
    EXPECT_TRUE(near(items[0].rect, {640, 260, 50, 100}, 1e-2f));
    // The texture is cut along with the rectangle, so the filled quarter shows a quarter of the
    // sprite instead of squeezing in all of it.
    EXPECT_TRUE(near(Vector2{items[0].uv.width, items[0].uv.x}, {0.25f, 0}));
    EXPECT_EQ(items[1].kind, DrawItem2D::Kind::Text);
    EXPECT_EQ(items[1].text, "Nuts");
    // Font size and outline scale too: 48 becomes 32, and a distance of 3 becomes 2.
    EXPECT_NEAR(items[1].fontSize, 32, 1e-3f);
    EXPECT_EQ(items[1].align, TextAlign::MiddleCenter);
    EXPECT_TRUE(items[1].outline);
    EXPECT_NEAR(items[1].outlineWidth, 2, 1e-3f);
    EXPECT_NEAR(items[1].outlineColor.a, 0.5f, 1e-6f);
    EXPECT_TRUE(near(items[1].rect, {440, 330, 400, 60}, 1e-2f));

    bar.fillOrigin = 1;  // from the right
    // The bar ends at pixel 840, so a 50 pixel fill from the right starts at 790.
    EXPECT_TRUE(near(drawn().items[0].rect, {790, 260, 50, 100}, 1e-2f));
    bar.setFillAmount(0);
    // An empty fill yields no item; what remains is the label.
    EXPECT_EQ(drawn().items.size(), 1u);
}

TEST_F(CanvasDraw, AnImagesUvRectPicksThePartOfItsSpriteAndComposesWithTheFill) {
    auto& strip = sprite("strip");
    strip.uvRect = {0.75f, 0, 1, 1};  // scrolled three quarters across
    const DrawItem2D* whole = item("strip");
    ASSERT_NE(whole, nullptr);
    EXPECT_FLOAT_EQ(whole->uv.x, 0.75f);
    // The part runs from 0.75 to 1.75, past the sprite's edge, and is passed on without being cut
    // to 1.
    EXPECT_FLOAT_EQ(whole->uv.width, 1);

    strip.uvRect = {0.5f, 0.25f, 0.5f, 0.5f};
    strip.type = Image::Type::Filled;
    strip.setFillAmount(0.5f);
    strip.fillOrigin = 1;  // the right half of the part shown
    const DrawItem2D* half = item("strip");
    ASSERT_NE(half, nullptr);
    // The part shown spans 0.5 to 1.0 across; its right half starts at 0.5 + 0.25 = 0.75 and is
    // 0.25 wide. The fill runs sideways, so y and height stay as set.
    EXPECT_FLOAT_EQ(half->uv.x, 0.75f);
    EXPECT_FLOAT_EQ(half->uv.y, 0.25f);
    EXPECT_FLOAT_EQ(half->uv.width, 0.25f);
    EXPECT_FLOAT_EQ(half->uv.height, 0.5f);
}

TEST_F(CanvasDraw, AMaskClipsWhatIsBelowIt) {
    auto& viewport = imageElement("Viewport", {0, 0}, {200, 100});
    viewport.setSprite("viewport");
    viewport.gameObject().addComponent<RectMask2D>();
    sprite("inside", &viewport.gameObject());
    auto& nested = element("Nested", {100, 0}, {100, 100}, &viewport.gameObject());
    nested.gameObject().addComponent<RectMask2D>();
    sprite("deeper", &nested.gameObject());
    // Sits 400 units from the centre while the viewport reaches just 50 up or down, so the two
    // masks don't overlap.
    auto& away = element("Away", {0, 400}, {50, 50}, &viewport.gameObject());
    away.gameObject().addComponent<RectMask2D>();
    sprite("gone", &away.gameObject());

    // A clip of zero width stands for no clipping.
    EXPECT_EQ(item("viewport")->clip.width, 0);  // the mask's own image is not clipped
    EXPECT_TRUE(near(item("inside")->clip, {860, 490, 200, 100}));
    // Nested spans 1010 to 1110 and the viewport ends at 1060, so 50 pixels of width are left.
    EXPECT_TRUE(near(item("deeper")->clip, {1010, 490, 50, 100}));  // both masks
    // An empty overlap has to drop the item, because a zero-width clip would read as unclipped.
    EXPECT_EQ(item("gone"), nullptr);                                // nothing of it can show
}

}  // namespace
