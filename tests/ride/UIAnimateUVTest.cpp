/*
 * Runs whole frames of a small world and reads back where UIAnimateUV has moved the material's
 * texture offset or the image's uvRect. The component sits on the same object as a MeshRenderer or
 * an Image; its x is the fraction of real time times scrollSpeed, and y is 0. Each test builds its
 * own world, so the frame lengths alone fix the expected numbers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "ride/UIAnimateUV.h"

namespace {

// Writes the texture offset in the frame update, as any other behaviour might.
class OffsetWriter : public engine::Behaviour {
public:
    void update() override { getComponent<engine::MeshRenderer>()->material()->mainTextureOffset = {0.9f, 0.9f}; }
};

}  // namespace

TEST(UIAnimateUV, ScrollsInRealTimeWhileTheGameIsPaused) {
    engine::World world;
    auto& go = world.createObject("Shine");
    auto& renderer = go.addComponent<engine::MeshRenderer>();
    renderer.sharedMaterial = std::make_shared<engine::Material>("Shine");
    go.addComponent<UIAnimateUV>();
    engine::Time::setTimeScale(0);

    // Frames of a quarter second: the offset is the fraction of the real time times the speed.
    const float expected[] = {0.125f, 0.25f, 0.375f, 0.0f, 0.125f};
    // These numbers rest on a default speed of 0.5: 0.75 s gives 0.375. At 1.0 s the fraction is
    // back to zero, so the fourth frame reads 0 and not 0.5.
    for (float e : expected) {
        world.frame(0.25f);
        EXPECT_FLOAT_EQ(renderer.sharedMaterial->mainTextureOffset.x, e);
        EXPECT_FLOAT_EQ(renderer.sharedMaterial->mainTextureOffset.y, 0);
    }
    EXPECT_FLOAT_EQ(engine::Time::time(), 0) << "the game itself stood still";
}

TEST(UIAnimateUV, WritesAfterTheFrameUpdatesAndLeavesObjectsWithoutAMaterialAlone) {
    engine::World world;
    auto& go = world.createObject("Shine");
    auto& renderer = go.addComponent<engine::MeshRenderer>();
    renderer.sharedMaterial = std::make_shared<engine::Material>("Shine");
    auto& scroll = go.addComponent<UIAnimateUV>();
    scroll.scrollSpeed = 1;
    // Added after the scroller, so if both wrote in the same pass its 0.9 would be the last value.
    // Reading 0.5 proves that the scroller writes later in the frame.
    go.addComponent<OffsetWriter>();
    world.frame(0.5f);
    EXPECT_FLOAT_EQ(renderer.sharedMaterial->mainTextureOffset.x, 0.5f);

    auto& bare = world.createObject("Bare");
    bare.addComponent<UIAnimateUV>();
    auto& empty = world.createObject("Empty").addComponent<engine::MeshRenderer>();
    empty.gameObject().addComponent<UIAnimateUV>();
    world.frame(0.5f);
    EXPECT_FALSE(empty.sharedMaterial) << "no material is made up for a renderer without one";
}

TEST(UIAnimateUV, ScrollsTheUvRectOfACanvasImage) {
    engine::World world;
    auto& go = world.createObject("Stripes");
    auto& image = go.addComponent<engine::Image>();
    image.uvRect = {0, 0.5f, 1, 1};
    go.addComponent<UIAnimateUV>().scrollSpeed = 2;
    // 0.375 s times 2 is 0.75. The rect began with y at 0.5, so the zero below shows that y is
    // overwritten too.
    world.frame(0.375f);
    EXPECT_FLOAT_EQ(image.uvRect.x, 0.75f);
    EXPECT_FLOAT_EQ(image.uvRect.y, 0) << "the offset is sideways only";
    EXPECT_FLOAT_EQ(image.uvRect.width, 1) << "the part shown keeps its size";
    world.frame(0.75f);  // real time 1.125 s: its fraction, scaled
    EXPECT_FLOAT_EQ(image.uvRect.x, 0.25f);
}
