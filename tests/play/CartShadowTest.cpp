// The cart's shadow on the ground: under the cart where its ground ray met the ground, fading
// with height, gone when the cart is too high or the ray meets nothing under it.
#include <gtest/gtest.h>

#include "engine/platform/Storage.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/MovementCar.h"
#include "scenes/CartShadow.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"

TEST(CartShadow, LiesUnderTheCartFadesWithHeightAndHidesWhenTheGroundIsFarOrGone) {
    TempFolder data;
    engine::World world;
    world.storage().setFolder(data.path());
    registerGameScenes(world);
    world.loadScene("PlayScene");
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
    auto* car = world.findObjectOfType<MovementCar>();
    auto* shadow = world.findObjectOfType<CartShadow>();
    ASSERT_TRUE(car && shadow);
    engine::MeshRenderer* blot = shadow->blot.get();
    ASSERT_NE(blot, nullptr);
    ASSERT_NE(car->hit.collider(), nullptr) << "the cart stands on the ground";

    const engine::Vector3 at = car->transform().position();
    struct Case {
        float below;   // the hit under the cart, this far down
        float aside;   // and this far along the track
        bool shown;
        float alpha;   // of the blot when shown
    } cases[] = {
        {0, 0, true, shadow->opacity},
        {shadow->maxHeight / 2, 0, true, shadow->opacity / 2},
        {shadow->maxHeight + 1, 0, false, 0},
        {1, 10, false, 0},  // an old hit: the ray meets nothing now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "below " << c.below << ", aside " << c.aside);
        car->hit.point = {at.x + c.aside, at.y - c.below, at.z};
        car->hit.normal = {0, 1, 0};
        shadow->lateUpdate();
        EXPECT_EQ(blot->enabled(), c.shown);
        if (!c.shown) continue;
        EXPECT_NEAR(shadow->transform().position().x, at.x, 1e-3);
        EXPECT_NEAR(shadow->transform().position().y, at.y - c.below, 0.1);
        EXPECT_NEAR(blot->material()->color.a, c.alpha, 1e-4);
    }
}
