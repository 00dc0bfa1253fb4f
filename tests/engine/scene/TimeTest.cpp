/*
 * Checks how frame time becomes fixed steps, scaled time and real time. A Recorder counts its
 * updates and fixed updates and keeps the delta it saw in each, while the tests change the step
 * length or time scale and run frames of known length.
 */
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using scenetest::frames;
using scenetest::Recorder;

namespace {

TEST(Time, FixedStepsAccumulateAndSeeTheStepAsFrameTime) {
    World world;
    auto& r = world.createObject("a").addComponent<Recorder>();
    Time::setFixedDeltaTime(0.02f);
    frames(world, 61);  // first frame only starts it; 60 frames = 1 s of updates
    // 1 s in steps of 0.02 s gives 50, and the tolerance of 1 around 51 allows for the starting
    // frame and rounding.
    EXPECT_NEAR(r.fixedUpdates, 51, 1);
    EXPECT_FLOAT_EQ(r.lastFixedDelta, 0.02f);
    // Outside a fixed step the same clock call gives the frame's length again.
    EXPECT_FLOAT_EQ(r.lastDelta, 1.0f / 60);
}

TEST(Time, TimeScaleZeroFreezesPhysicsAndScaledTimeButNotFrames) {
    World world;
    auto& r = world.createObject("a").addComponent<Recorder>();
    frames(world, 2);
    int fixedBefore = r.fixedUpdates;
    float scaledBefore = Time::time();
    float realBefore = Time::unscaledTime();
    Time::setTimeScale(0);
    frames(world, 30);
    EXPECT_EQ(r.fixedUpdates, fixedBefore);
    // 2 frames before the freeze and 30 during it: updates go on, with a delta of zero.
    EXPECT_EQ(r.updates, 32);
    EXPECT_FLOAT_EQ(r.lastDelta, 0.0f);
    EXPECT_FLOAT_EQ(Time::time(), scaledBefore);
    // 30 frames of 1/60 s make 0.5 s of real time.
    EXPECT_NEAR(Time::unscaledTime() - realBefore, 0.5f, 1e-4);
}

TEST(Time, SlowMotionStepIsCappedPerFrame) {
    World world;
    auto& r = world.createObject("a").addComponent<Recorder>();
    Time::setFixedDeltaTime(0.001f);
    frames(world, 1);
    Time::setTimeScale(0.3f);
    int before = r.fixedUpdates;
    world.frame(1.0f / 60);
    // 1/60 s at scale 0.3 is 0.005 s, which holds five steps of 0.001 s.
    EXPECT_EQ(r.fixedUpdates - before, 5);  // 0.005 s of scaled time
    before = r.fixedUpdates;
    Time::setTimeScale(1.0f);
    world.frame(10.0f);  // a frozen process wakes up: capped, not 10000 steps
    EXPECT_LE(r.fixedUpdates - before, world.timeState().maxFixedStepsPerFrame);
    // The 10 s frame is cut to the maximum delta.
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
}

}  // namespace
