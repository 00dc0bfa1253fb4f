// An obstacle's smash and its return five seconds later, also after its pool has put it away.
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "ride/Objects.h"

namespace {

// Plain pointers into the test's world, valid only as long as that world and its objects live.
struct Obstacle {
    engine::GameObject* root;
    engine::GameObject* shown;
    engine::GameObject* effect;
    engine::MeshCollider* collider;
    Objects* objects;
};

// The obstacle starts at (340, -12, 0), away from the (1, 1, 1) that restored() looks for, so the
// move on restoring can be told from never having moved. The effect starts inactive so that a
// smash has to switch it on.
Obstacle makeObstacle(engine::World& world) {
    Obstacle o{};
    world.build([&] {
        o.root = &world.createObject("pref_Trunk");
        o.root->setTag("obstacle");
        o.root->transform().setPosition({340, -12, 0});
        o.shown = &world.createObject("Trunk", &o.root->transform());
        o.effect = &world.createObject("Splinters", &o.root->transform());
        o.effect->setActive(false);
        o.collider = &o.root->addComponent<engine::MeshCollider>();
        o.objects = &o.root->addComponent<Objects>();
        o.objects->containerObjects = o.shown;
        o.objects->particles = o.effect;
    });
    return o;
}

// Adding 0.5 rounds to the nearest whole frame: 4.9 s gives 294 frames and 0.2 s gives 12,
// together 306 frames or 5.1 s.
void run(engine::World& world, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world.frame(1.0f / 60);
}

bool smashed(const Obstacle& o) {
    return o.objects->detectObject && !o.collider->enabled() && !o.shown->activeSelf() && o.effect->activeSelf();
}

// The effect is left out of this check because its object may still be switched on after the
// restore.
bool restored(const Obstacle& o) {
    return !o.objects->detectObject && o.collider->enabled() && o.shown->activeSelf() &&
           o.root->transform().position() == engine::Vector3(1, 1, 1);
}

}  // namespace

TEST(Objects, SmashHidesTheObstacleAndFiveSecondsLaterItWaitsOffTheTrack) {
    engine::World world;
    Obstacle o = makeObstacle(world);
    o.objects->destroyObject();
    EXPECT_TRUE(smashed(o));
    run(world, 4.9f);
    EXPECT_TRUE(smashed(o)) << "still hidden just before five seconds";
    run(world, 0.2f);
    EXPECT_TRUE(restored(o));
}

// 3 s and 2.1 s add up to 5.1 s from the first contact. A timer restarted by the second contact
// would have run only 2.1 s and the obstacle would still be smashed.
TEST(Objects, ASecondContactWhileSmashedDoesNotRestartTheTimer) {
    engine::World world;
    Obstacle o = makeObstacle(world);
    o.objects->destroyObject();
    run(world, 3);
    // Switched off by hand, so that it would visibly come back on if the second contact played it.
    o.effect->setActive(false);
    o.objects->destroyObject();
    EXPECT_FALSE(o.effect->activeSelf()) << "the second contact plays nothing";
    run(world, 2.1f);
    EXPECT_TRUE(restored(o)) << "back five seconds after the first contact";
}

// The root is inactive for the last 4.1 of 5.1 seconds, so the restore must not depend on the
// object being active, nor may it reactivate the object.
TEST(Objects, RestoredEvenWhenThePoolPutTheObstacleAway) {
    engine::World world;
    Obstacle o = makeObstacle(world);
    o.objects->destroyObject();
    run(world, 1);
    o.root->setActive(false);  // released behind the view
    run(world, 4.1f);
    EXPECT_TRUE(restored(o));
    EXPECT_FALSE(o.root->activeSelf()) << "it waits put away until the placer uses it again";

    // The restored obstacle can be smashed again once the placer has brought it back.
    o.root->setActive(true);
    o.objects->destroyObject();
    EXPECT_TRUE(smashed(o));
}

TEST(Objects, EverySmashPlaysTheEffectAgain) {
    engine::World world;
    Obstacle o = makeObstacle(world);
    auto& chips = o.effect->addComponent<engine::ParticleSystem>();
    chips.playOnAwake = false;
    chips.looping = false;
    chips.duration = 0.5f;
    chips.rateOverTime = 0;
    // One burst of 12 with no steady rate and lifetimes of 0.3 s: all particles are gone long
    // before the restore at five seconds, so finding 12 after the second smash proves a new burst.
    chips.bursts = {engine::ParticleBurst{0, 12, 1, 0.01f}};
    chips.startLifetime = 0.3f;
    o.objects->destroyObject();
    world.frame(1.0f / 60);
    EXPECT_EQ(chips.particleCount(), 12) << "the first smash";
    run(world, 5.1f);
    ASSERT_TRUE(restored(o));
    EXPECT_EQ(chips.particleCount(), 0);
    // Used again on the track; its effect object was left switched on.
    o.objects->destroyObject();
    world.frame(1.0f / 60);
    EXPECT_EQ(chips.particleCount(), 12) << "the second smash";
}
