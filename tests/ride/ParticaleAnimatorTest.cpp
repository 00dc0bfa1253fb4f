/*
 * ParticaleAnimator is checked for driving a particle system and its children by real time,
 * whatever the game's time scale is. Each test builds a small world, slows or stops the scaled
 * time where that matters, advances a fixed number of frames, then compares the system's clock and
 * particle count. Enabling the animator again must restart the effect.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/ParticaleAnimator.h"

using engine::ParticleSystem;

namespace {

// At 20 particles a second, each living 10 s, none dies within the two seconds a test lasts at
// most, so the count is simply 20 times the seconds played.
ParticleSystem& steadySystem(engine::World& w, const char* name, engine::Transform* parent = nullptr) {
    auto& ps = w.createObject(name, parent).addComponent<ParticleSystem>();
    ps.rateOverTime = 20;
    ps.startLifetime = 10;
    return ps;
}

void frames(engine::World& w, int n, float dt = 1.0f / 30) {
    for (int i = 0; i < n; ++i) w.frame(dt);
}

}  // namespace

TEST(ParticaleAnimator, PlaysTheEffectAndItsChildrenWhileTheGameIsPaused) {
    engine::World world;
    ParticleSystem& burst = steadySystem(world, "Burst");
    ParticleSystem& sparks = steadySystem(world, "Sparks", &burst.transform());
    ParticleSystem& untouched = steadySystem(world, "Elsewhere");
    auto& animator = burst.gameObject().addComponent<ParticaleAnimator>();
    EXPECT_EQ(animator.particle.get(), &burst) << "the system on its own object";
    engine::Time::setTimeScale(0);

    frames(world, 30);  // one second of real time
    EXPECT_NEAR(burst.time(), 1.0f, 1e-3f);
    EXPECT_NEAR(burst.particleCount(), 20, 1);
    EXPECT_NEAR(sparks.time(), 1.0f, 1e-3f);
    EXPECT_NEAR(sparks.particleCount(), 20, 1);
    EXPECT_EQ(untouched.particleCount(), 0) << "a system left to the game's time stands still";
    EXPECT_FALSE(animator.reset);
}

TEST(ParticaleAnimator, StartsOverWhenEnabledAgain) {
    engine::World world;
    ParticleSystem& smoke = steadySystem(world, "Smoke");
    auto& animator = smoke.gameObject().addComponent<ParticaleAnimator>();
    engine::Time::setTimeScale(0.25f);
    // 60 frames of 1/30 s are 2 s of real time; at a scale of 0.25 the game's own time would reach
    // only 0.5 s.
    frames(world, 60);
    ASSERT_NEAR(smoke.time(), 2.0f, 1e-3f) << "real time, not slowed";
    ASSERT_GT(smoke.particleCount(), 30);

    animator.setEnabled(false);
    frames(world, 5);
    EXPECT_NEAR(smoke.time(), 2.0f, 1e-3f) << "nothing drives it while disabled";
    animator.setEnabled(true);
    EXPECT_TRUE(animator.reset);
    // The restart waits for this frame, which clears the flag and leaves the clock one step from
    // zero.
    frames(world, 1);
    EXPECT_NEAR(smoke.time(), 1.0f / 30, 1e-4f);
    EXPECT_LE(smoke.particleCount(), 1);
    EXPECT_FALSE(animator.reset);
}

TEST(ParticaleAnimator, WithoutASystemItDoesNothing) {
    engine::World world;
    auto& go = world.createObject("Empty");
    auto& animator = go.addComponent<ParticaleAnimator>();
    frames(world, 3);
    EXPECT_FALSE(animator.particle);
}
