/*
 * Checks that GUI calls made in a behaviour's onGUI end up, in call order, in the draw list of the
 * world's ImmediateGuiFrame. The list can be read after frame() when no renderer is present, while
 * a NullRenderer leaves it empty.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/NullRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateGui.h"

namespace {

// Draws one titled box and one label per frame, which makes three items, as the title is a text
// item of its own. The style is copied from the skin before its font size changes, so the shared
// skin keeps its 14.
class Overlay : public engine::Behaviour {
public:
    void onGUI() override {
        engine::ImmediateGui::box({10, 10, 640, 360}, "Profiler");
        engine::GuiStyle big = engine::ImmediateGui::skin().label;
        big.fontSize = 50;
        engine::ImmediateGui::label({10, 60, 640, 360}, "FPS 60.00", big);
    }
};

}  // namespace

TEST(ImmediateGui, BoxAndLabelAppendToTheFramesGuiList) {
    engine::World w;
    w.createObject("overlay").addComponent<Overlay>();
    w.frame(1.0f / 60);
    const auto& items = w.service<engine::ImmediateGuiFrame>().drawList.items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, engine::DrawItem2D::Kind::Quad);
    EXPECT_FLOAT_EQ(items[0].rect.width, 640);
    EXPECT_LT(items[0].color.a, 1.0f) << "a box is see-through";
    EXPECT_EQ(items[1].kind, engine::DrawItem2D::Kind::Text);
    EXPECT_EQ(items[1].text, "Profiler");
    EXPECT_EQ(items[1].align, engine::TextAlign::UpperCenter);
    EXPECT_EQ(items[2].text, "FPS 60.00");
    EXPECT_FLOAT_EQ(items[2].fontSize, 50);
    EXPECT_FLOAT_EQ(engine::ImmediateGui::skin().label.fontSize, 14) << "the skin itself is unchanged";
    // Without a renderer the list still holds only one frame's items.
    w.frame(1.0f / 60);
    EXPECT_EQ(w.service<engine::ImmediateGuiFrame>().drawList.items.size(), 3u);
}

TEST(NullRenderer, DropsTheFramesGuiListAndCapturesNothing) {
    engine::World w;
    w.addSystem(std::make_unique<engine::NullRenderer>(w));
    w.createObject("overlay").addComponent<Overlay>();
    w.frame(1.0f / 60);
    EXPECT_TRUE(w.service<engine::ImmediateGuiFrame>().drawList.items.empty());
    engine::log::ScopedCapture cap(false);
    EXPECT_FALSE(engine::captureScreenshot("/tmp/never.png", 2));
    EXPECT_TRUE(cap.contains(engine::log::Level::Warning, "never.png"));
    // The frame is counted even though nothing was drawn.
    EXPECT_EQ(w.system<engine::Renderer>()->stats().frames, 1);
}
