/*
 * Sends runners along a track and checks how they start, follow the ground, hop, hide and make
 * themselves heard. The fixture builds the riders' scene, parks the cart far away and lets one
 * frame pass. A test then activates a runner through run(), places trigger volumes in its way
 * where needed, and steps the world while watching the runner's position and flags. Hints and
 * sounds go through shared singletons, so the test that uses them clears the saved hint state
 * first.
 */
#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "progress/TutorialData.h"
#include "services/SSoundManager.h"
#include "tests/ride/RidersTestSupport.h"

using riderstest::frames;
using riderstest::RidersScene;
using riderstest::seconds;

namespace {

class MovementCharacterRunningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed is set before the scene is built, so random draws made while building repeat
        // from run to run as well.
        world.setSeed(11);
        s = RidersScene::build(world);
        s.standIn->speed = 0;  // the cart stays out of the way
        s.cart->transform().setPosition(engine::Vector3(-1000, RidersScene::kCartHeight, 0));
        frames(world, 1);
    }

    // Activation comes first because hiding a runner deactivates its object, which lets this
    // helper also send out one that was hidden. The runner appears 100 ahead of the given point,
    // so -100 puts it at x = 0.
    MovementCharacterRunning& run(MovementCharacterRunning& runner, engine::Vector3 from) {
        runner.gameObject().setActive(true);
        runner.startRunning(from);
        return runner;
    }

    engine::Vector3 at(const MovementCharacterRunning& runner) const { return runner.transform().position(); }

    // A trigger volume on the track, as the prop placer leaves them.
    engine::GameObject& volume(const char* tag, float x) {
        engine::GameObject& go = world.createObject(tag);
        go.setTag(tag);
        auto& box = go.addComponent<engine::BoxCollider>();
        // As a trigger the box reports the overlap without blocking the runner. Centred at height
        // 1 and 2 wide in z, it reaches from the ground to 2 and leaves a lane at z = 5 untouched.
        box.isTrigger = true;
        box.size = engine::Vector3(1, 2, 2);
        go.transform().setPosition(engine::Vector3(x, 1, 0));
        return go;
    }

    // Declared before the world, so it is already capturing while the scene is built and is
    // destroyed only after the world is gone.
    engine::log::ScopedCapture capture{false};
    engine::World world;
    RidersScene s;
};

TEST_F(MovementCharacterRunningTest, StartsAheadOfThePointOnTheGroundAndRunsAlongX) {
    MovementCharacterRunning& wado = run(*s.wadoRunner, engine::Vector3(10, 6, 0));
    EXPECT_FLOAT_EQ(at(wado).x, 110);
    EXPECT_FLOAT_EQ(at(wado).y, 6);
    EXPECT_TRUE(wado.isStarting);
    seconds(world, 1);
    EXPECT_FALSE(wado.isStarting);
    EXPECT_NEAR(at(wado).y, 1, 0.01);
    // The distance covered in one second is the speed itself. The slack of 1 allows for the first
    // frames, when the runner is still starting.
    EXPECT_NEAR(at(wado).x, 110 + wado.velocityCharacter, 1.0);
    EXPECT_EQ(wado.animator.get(), wado.gameObject().transform().find("Model")->gameObject().getComponent<engine::Animator>());
}

TEST_F(MovementCharacterRunningTest, KeyCarrierRunsTenBelowTheCartsSpeed) {
    MovementCharacterRunning& key = run(*s.keyRunner, engine::Vector3(0, 1, 0));
    frames(world, 1);
    const float carrier = s.data->minSpeed() - 10;
    EXPECT_FLOAT_EQ(key.velocityCharacter, carrier);
    EXPECT_TRUE(capture.contains(fmt::format("PR_KEY velocityCharacter = {}", carrier)));
    // The cart's speed changes in mid-run, and the carrier must follow it to 60 - 10 = 50 without
    // being started again.
    s.data->setMinSpeed(60);
    frames(world, 2);
    EXPECT_FLOAT_EQ(key.velocityCharacter, 50);
}

TEST_F(MovementCharacterRunningTest, WithoutGroundBelowItWaitsWhereItIs) {
    MovementCharacterRunning& tuli = run(*s.tuliRunner, engine::Vector3(0, 1, 0));
    // The ground goes away only after the start, so the runner has a place to keep. It must
    // neither run on nor fall.
    s.ground->setActive(false);
    seconds(world, 1);
    EXPECT_FLOAT_EQ(at(tuli).x, 100);
    EXPECT_FLOAT_EQ(at(tuli).y, 1);
}

TEST_F(MovementCharacterRunningTest, LeansWithTheSlopeOfTheGround) {
    s.ground->transform().setRotation(engine::Quaternion::Euler(0, 0, 10));
    MovementCharacterRunning& wado = run(*s.wadoRunner, engine::Vector3(-100, 0, 0));  // starts at x = 0
    seconds(world, 0.5f);
    // The two up directions are compared, not the angles, so the check does not depend on how the
    // runner's rotation is composed.
    EXPECT_NEAR(engine::Vector3::Angle(wado.transform().up(), s.ground->transform().up()), 0, 0.5);
}

TEST_F(MovementCharacterRunningTest, HopsOverAnObstacleAndLandsOnItsFeet) {
    MovementCharacterRunning& wado = run(*s.wadoRunner, engine::Vector3(-100, 1, 0));  // starts at x = 0
    volume("obstacle", 10);
    float highest = 0;
    // -1 marks that no hop has been seen yet. It cannot be mistaken for a real start, because the
    // runner sets out from x = 0 towards larger x.
    float hopStartX = -1;
    bool sawJump = false;
    for (int i = 0; i < 120; ++i) {
        frames(world, 1);
        if (wado.hopping && hopStartX < 0) hopStartX = at(wado).x;
        if (wado.animator && wado.animator->getBool("Jump")) sawJump = true;
        highest = std::max(highest, at(wado).y);
    }
    EXPECT_TRUE(sawJump);
    // The near face of the box is at 9.5, so a hop that starts beyond 8 comes from reaching the
    // obstacle and not from seeing it far ahead.
    EXPECT_GT(hopStartX, 8);
    // Height is sampled once a frame and the top of the arc may fall between two frames, hence the
    // slack of 0.1.
    EXPECT_NEAR(highest, 1 + wado.hopHeight, 0.1);
    EXPECT_FALSE(wado.hopping);
    EXPECT_TRUE(wado.isFloor);
    EXPECT_FALSE(wado.animator->getBool("Jump"));
    // Landed 20 ahead of where it left, standing, and running on.
    EXPECT_NEAR(at(wado).y, 1, 0.01);
    EXPECT_GT(at(wado).x, hopStartX + 20);
}

TEST_F(MovementCharacterRunningTest, RampsMakeRidersHopButNotTheKeyCarrier) {
    MovementCharacterRunning& tuli = run(*s.tuliRunner, engine::Vector3(-100, 1, 0));
    MovementCharacterRunning& key = run(*s.keyRunner, engine::Vector3(-100, 1, 0));
    // Starting a runner sets its position, so the move to the other lane has to come after run().
    key.transform().setPosition(engine::Vector3(0, 1, 5));  // its own lane
    volume("ramps", 5);
    engine::GameObject& laneRamp = volume("endRamps", 5);
    laneRamp.transform().setPosition(engine::Vector3(5, 1, 5));
    bool tuliHopped = false;
    bool keyHopped = false;
    for (int i = 0; i < 60; ++i) {
        frames(world, 1);
        // Each flag keeps a hop once seen, since the hop may be over before the loop ends.
        tuliHopped = tuliHopped || tuli.hopping;
        keyHopped = keyHopped || key.hopping;
    }
    EXPECT_TRUE(tuliHopped);
    EXPECT_FALSE(keyHopped);
}

TEST_F(MovementCharacterRunningTest, HidingStopsItMidHop) {
    MovementCharacterRunning& wado = run(*s.wadoRunner, engine::Vector3(-100, 1, 0));
    volume("obstacle", 3);
    // The limit of 60 frames lets a runner that never hops fail at the assertion below and not
    // loop forever.
    for (int i = 0; i < 60 && !wado.hopping; ++i) frames(world, 1);
    ASSERT_TRUE(wado.hopping);
    // Hiding has to undo the whole hop at once, because an inactive object gets no further frames
    // in which to land.
    wado.hidePlayerRunning();
    EXPECT_FALSE(wado.gameObject().activeSelf());
    EXPECT_FALSE(wado.hopping);
    EXPECT_TRUE(wado.isFloor);
    EXPECT_FALSE(wado.animator->getBool("Jump"));
    // Sent again, it runs at once instead of waiting for the old hop.
    run(wado, engine::Vector3(100, 1, 0));
    seconds(world, 0.5f);
    // The second run starts at x = 200, so passing 210 in half a second proves that it is running,
    // and the height of 1 shows that nothing of the old hop is left.
    EXPECT_GT(at(wado).x, 210);
    EXPECT_NEAR(at(wado).y, 1, 0.01);
}

TEST_F(MovementCharacterRunningTest, OnScreenOpensItsHintOnceAndMakesNoiseOnlyThen) {
    MovementCharacterRunning& key = run(*s.keyRunner, engine::Vector3(0, 1, 0));
    SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    // The save object is a singleton, so flags set elsewhere would still be there without this.
    save.tutorialState = 0;
    SSoundManager* sound = SSoundManager::GetInstance();
    frames(world, 1);

    seconds(world, 5.2f);  // a noise falls due, but nobody sees the carrier
    EXPECT_EQ(sound->m_SourceFX->oneShotsActive(), 0);

    key.onBecameVisible();
    EXPECT_TRUE(key.playSounds);
    EXPECT_EQ(save.tutorialState, TutorialData::LLAVE);
    seconds(world, 5);
    // The noise that fell due unseen is not made up for later: only the next one, about five
    // seconds on, is heard.
    EXPECT_EQ(sound->m_SourceFX->oneShotsActive(), 1);

    key.onBecameInvisible();
    EXPECT_FALSE(key.playSounds);
    key.onBecameVisible();
    EXPECT_EQ(save.tutorialState, TutorialData::LLAVE);

    // Hidden, it is silent even if the screen never said it went out of sight.
    key.hidePlayerRunning();
    // The flag is still set here, so the silence that follows comes from the hiding and not from
    // playSounds.
    ASSERT_TRUE(key.playSounds);
    seconds(world, 5.1f);
    EXPECT_EQ(sound->m_SourceFX->oneShotsActive(), 0);

    s.wadoRunner->onBecameVisible();
    // The rider's hint adds its own bit and leaves the key carrier's in place.
    EXPECT_EQ(save.tutorialState, TutorialData::LLAVE | TutorialData::PERSONAJE);
    // The error names the missing panel; the flag is set all the same.
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "no tutorial panel"));
}

}  // namespace
