/*
 * Steps a small world frame by frame and checks how many particles live, how old they are and
 * which state the system reports. Most tests take a quiet system from makeSystem, set the few
 * fields they need and then run a counted number of frames of 1/60 s, so expected counts can be
 * worked out by hand. Others drive the system directly through simulate, emit or setParticles.
 * Settings are made before the first frame, since the clock of an effect starts running there. The
 * time scale is global, so the test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using engine::ParticleSystem;

namespace {

// The default step makes 60 frames one second, the unit in which the tests reckon rates and
// lifetimes.
void frames(engine::World& w, int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) w.frame(dt);
}

// A rate of zero and a lifetime of 10 s keep the system quiet: particles come from what a test
// adds, and none dies of age in a short run unless the test shortens the lifetime.
ParticleSystem& makeSystem(engine::World& w, const char* name = "fx", engine::Transform* parent = nullptr) {
    auto& ps = w.createObject(name, parent).addComponent<ParticleSystem>();
    ps.startLifetime = 10;
    ps.rateOverTime = 0;
    return ps;
}

}  // namespace

TEST(ParticleSystem, EmitsAtItsRateAndItsBursts) {
    engine::World w;
    ParticleSystem& ps = makeSystem(w);
    ps.rateOverTime = 30;
    // A burst reads as time, count, cycles, interval. The second one fires 3 particles at 0.5 s
    // and again at 0.75 s, both inside the one second run, so the total is 30 + 5 + 6 = 41.
    ps.bursts = {{0.0f, 5, 1, 0.01f}, {0.5f, 3, 2, 0.25f}};
    frames(w, 60);  // one second
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 30 + 5 + 3 * 2);
}

TEST(ParticleSystem, ParticlesAgeAndDieAtTheEndOfTheirLifetime) {
    engine::World w;
    ParticleSystem& ps = makeSystem(w);
    ps.looping = false;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    ps.bursts = {{0.0f, 4, 1, 0.01f}};
    frames(w, 6);  // 0.1 s
    ASSERT_EQ(ps.particleCount(), 4);
    // Six frames have run but five are subtracted: a particle is not aged in the frame that emits
    // it.
    EXPECT_NEAR(ps.particles()[0].remainingLifetime, 0.5f - 5.0f / 60, 1e-3f);
    frames(w, 30);  // 0.6 s in all
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying()) << "a non-looping system runs to the end of its duration";
    // This makes 66 frames, or 1.1 s, which is past the duration of 1 s.
    frames(w, 30);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
}

TEST(ParticleSystem, StopEndsEmissionAndLetsParticlesLiveOn) {
    engine::World w;
    ParticleSystem& ps = makeSystem(w);
    ps.rateOverTime = 60;
    ps.startLifetime = 1;
    frames(w, 30);
    int live = ps.particleCount();
    ASSERT_GT(live, 20);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isStopped()) << "particles are still alive";
    // The oldest particle is now about 40 frames old, still short of its 60 frame lifetime, so the
    // count must stay exactly the same.
    frames(w, 10);
    EXPECT_EQ(ps.particleCount(), live) << "no new particles, none of these died yet";
    // Even the youngest particle is now 70 frames past the stop, so every one has outlived its
    // second.
    frames(w, 60);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
    ps.play();
    frames(w, 30);
    EXPECT_GT(ps.particleCount(), 20);
    ps.stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, StopWithChildrenReachesTheSystemsBelow) {
    engine::World w;
    ParticleSystem& root = makeSystem(w, "root");
    ParticleSystem& child = makeSystem(w, "child", &root.transform());
    ParticleSystem& grandchild = makeSystem(w, "grandchild", &child.transform());
    for (ParticleSystem* p : {&root, &child, &grandchild}) p->rateOverTime = 10;
    frames(w, 2);
    root.stop(false);
    EXPECT_FALSE(root.isEmitting());
    EXPECT_TRUE(child.isEmitting());
    EXPECT_TRUE(grandchild.isEmitting());
    // Only the root was stopped, so it alone is started again. All three then emit before the
    // recursive stop is tried.
    root.play(false);
    root.stop(true);
    for (ParticleSystem* p : {&root, &child, &grandchild}) EXPECT_FALSE(p->isEmitting()) << p->name();
    // Play spreads downwards: the grandchild starts along with the child, while the root above
    // stays stopped.
    child.play(true);
    EXPECT_FALSE(root.isEmitting());
    EXPECT_TRUE(child.isEmitting());
    EXPECT_TRUE(grandchild.isEmitting());
}

TEST(ParticleSystem, SimulateAdvancesByHandAndLeavesTheSystemPaused) {
    engine::World w;
    ParticleSystem& ps = makeSystem(w);
    ps.rateOverTime = 20;
    // At 20 per second particles are 0.05 s apart, so 0.52 falls between two ages (0.50 lives,
    // 0.55 is dead) and rounding cannot tip the count.
    ps.startLifetime = 0.52f;
    ps.simulate(2.0f);
    EXPECT_TRUE(ps.isPaused());
    // Only the particles of the last 0.52 s are alive: those emitted at 1.5, 1.55, ... 2.0 s.
    EXPECT_EQ(ps.particleCount(), 11);
    frames(w, 30);
    EXPECT_EQ(ps.particleCount(), 11) << "a paused system does not advance with the frames";
    // The last argument is the restart flag. Going on from 2.0 s to 2.1 s, two particles are born
    // (2.05, 2.1) and those of 1.5 and 1.55 die.
    ps.simulate(0.1f, true, false);
    EXPECT_EQ(ps.particleCount(), 11) << "as many are born as die";
    // New particles are appended, so the last one was born at the end of the step and has its
    // whole lifetime left.
    EXPECT_NEAR(ps.particles().back().remainingLifetime, 0.52f, 1e-4f);
    ps.simulate(0.05f, true, true);
    // The first particle comes one interval after the start, at 0.05 s, not at time zero, hence 1
    // and not 2.
    EXPECT_EQ(ps.particleCount(), 1) << "restart drops the live particles";
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
}

TEST(ParticleSystem, RemainingLifetimeCanBeCut) {
    engine::World w;
    ParticleSystem& ps = makeSystem(w);
    ps.startLifetime = 4;
    ps.emit(8);
    std::vector<engine::Particle> list;
    ASSERT_EQ(ps.getParticles(list), 8);
    for (auto& p : list) p.remainingLifetime *= 0.25f;
    list[0].remainingLifetime = 0;  // dropped at once
    // The list is a separate copy, so the edits take effect only when it is handed back.
    ps.setParticles(list, static_cast<int>(list.size()));
    EXPECT_EQ(ps.particleCount(), 7);
    // The cut lifetime is 4 * 0.25 = 1 s: 55 frames are 0.92 s, and the 10 after them lead to 1.08
    // s.
    frames(w, 55);
    EXPECT_EQ(ps.particleCount(), 7);
    frames(w, 10);  // past one second: the cut lifetime
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, AgesWithScaledTimeUnlessToldToUseRealTime) {
    engine::World w;
    ParticleSystem& scaled = makeSystem(w, "scaled");
    ParticleSystem& real = makeSystem(w, "real");
    real.useUnscaledTime = true;
    scaled.rateOverTime = real.rateOverTime = 60;
    frames(w, 1);
    // The scale is static state shared by all worlds, so it must be set back to 1 at the end or
    // later tests would stand still.
    engine::Time::setTimeScale(0);
    int before = scaled.particleCount();
    frames(w, 30);
    EXPECT_EQ(scaled.particleCount(), before);
    EXPECT_GE(real.particleCount(), 30);
    engine::Time::setTimeScale(1);
}

TEST(ParticleSystem, GravityPullsParticlesDownInWorldSpaceToo) {
    engine::World w;
    ParticleSystem& ps = makeSystem(w);
    ps.shape = engine::ParticleShape::Point;
    // With no start speed and a point shape, gravity is the one thing that moves the particle, so
    // x stays at 5 and the fall can be predicted.
    ps.startSpeed = 0;
    ps.gravityModifier = 1;
    ps.simulationSpace = engine::ParticleSimulationSpace::World;
    ps.transform().setPosition({5, 0, 0});
    ps.emit(1);
    ASSERT_EQ(ps.particleCount(), 1);
    EXPECT_FLOAT_EQ(ps.particles()[0].position.x, 5);
    frames(w, 60);
    const engine::Particle& p = ps.particles()[0];
    // One second of falling from rest gives a speed of kGravity and a drop of about half of it.
    // The looser bound on the position leaves room for the error of stepping.
    EXPECT_NEAR(p.velocity.y, -ParticleSystem::kGravity, 0.01f);
    EXPECT_LT(p.position.y, -4.0f);
    ps.transform().setPosition({100, 0, 0});
    frames(w, 1);
    EXPECT_NEAR(ps.particles()[0].position.x, 5, 1e-4f) << "world-space particles stay where they were emitted";
}

TEST(ParticleSystem, ACloneStartsAfreshWithTheSameSettings) {
    engine::World w;
    ParticleSystem& ps = makeSystem(w);
    ps.rateOverTime = 60;
    ps.startSize = 3;
    frames(w, 30);
    ASSERT_GT(ps.particleCount(), 0);
    auto& copy = w.instantiate(ps.gameObject());
    auto* cps = copy.getComponent<ParticleSystem>();
    ASSERT_NE(cps, nullptr);
    // Live particles are run-time state and are not carried over, whereas the settings are.
    EXPECT_EQ(cps->particleCount(), 0);
    EXPECT_FLOAT_EQ(cps->startSize, 3);
    EXPECT_TRUE(cps->isPlaying()) << "plays on awake";
    frames(w, 30);
    EXPECT_GT(cps->particleCount(), 20);
}
