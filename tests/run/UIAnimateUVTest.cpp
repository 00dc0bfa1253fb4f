/*
 * Drives UIAnimateUV through whole frames and checks the texture offset it leaves on the
 * renderer's shared material. The first test stops game time to show that real time moves the
 * offset; the second sets it against another writer and against objects with nothing to scroll.
 * Each test has its own world, so real time counts from zero.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "run/UIAnimateUV.h"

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
    // At the default speed of 0.5 the offset runs from 0 up to 0.5 and starts again with each full
    // second: 1.25 s gives 0.125, the same as 0.25 s.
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
    go.addComponent<OffsetWriter>();
    world.frame(0.5f);
    EXPECT_FLOAT_EQ(renderer.sharedMaterial->mainTextureOffset.x, 0.5f);

    auto& bare = world.createObject("Bare");
    bare.addComponent<UIAnimateUV>();
    auto& empty = world.createObject("Empty").addComponent<engine::MeshRenderer>();
    // Two gaps are covered in one frame: "Bare" has no renderer at all, "Empty" has a renderer
    // whose material is null. The frame must get through both.
    empty.gameObject().addComponent<UIAnimateUV>();
    world.frame(0.5f);
    EXPECT_FALSE(empty.sharedMaterial) << "no material is made up for a renderer without one";
}
