/*
 * Exercises the manager that sends characters running ahead of the cart, from their launch to
 * boarding and falling off. play builds the scene with chosen unlocks and a key chance; a test
 * then lets time pass in frames or calls launchPlayerRunning directly. Riders go through the timed
 * launcher queue and a repeated distance check, while the key carrier depends on a periodic draw
 * whose chance is kept in the save. Where the carrier would disturb a test, that chance is set to
 * -1000.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "tests/ride/RidersTestSupport.h"

using riderstest::frames;
using riderstest::RidersScene;
using riderstest::seconds;

namespace {

class ManagerCharacterRunningTest : public ::testing::Test {
protected:
    // Builds the scene with the given unlocks and key chance (0: a fresh record).
    void play(bool wado, bool tuli, int keyProbability, std::uint64_t seed = 5) {
        // Seed and key chance are in place before the scene exists, so the launch times it picks
        // and its check for a fresh record see them. The frame at the end lets the manager set
        // itself up before a test looks at it.
        world.setSeed(seed);
        SGamePackageSaveNew::GetInstance()->keyProbability = keyProbability;
        s = RidersScene::build(world, wado, tuli);
        frames(world, 1);
    }

    SGamePackageSaveNew& save() { return *SGamePackageSaveNew::GetInstance(); }
    float cartX() const { return s.cart->transform().position().x; }
    static bool shown(const MovementCharacterRunning* runner) { return runner->gameObject().activeSelf(); }

    // Frames until `done` holds (at most `limit` seconds); the seconds it took.
    float until(const std::function<bool()>& done, float limit) {
        // The condition is tested before each frame, so one that already holds costs no time.
        // Running into the limit is not reported, so a caller has to check the condition or the
        // returned seconds itself. The limit is converted at 60 frames per second.
        const float from = engine::Time::time();
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) frames(world, 1);
        return engine::Time::time() - from;
    }

    // Declared before world and therefore destroyed after it, so it is still capturing while the
    // world is torn down.
    engine::log::ScopedCapture capture{false};
    engine::World world;
    RidersScene s;
};

TEST_F(ManagerCharacterRunningTest, WithNoRiderUnlockedOnlyTheKeyCarrierRuns) {
    play(false, false, 0);
    EXPECT_EQ(save().keyProbability, 75);  // a fresh record starts at the base chance
    EXPECT_TRUE(s.manager->launcher.empty());
    EXPECT_FALSE(s.manager->isInvoking("checkPlayerDistance"));
    // Stops just short of the first draw at 30 seconds; the further 0.2 seconds pass it.
    seconds(world, 29.9f);
    EXPECT_FALSE(s.manager->isKeyActive);
    EXPECT_EQ(save().keyProbability, 75);
    seconds(world, 0.2f);
    // 75 + 5. The draw adds 5 even when the carrier is sent, as the certain key below shows by
    // going from 100 to 105.
    EXPECT_EQ(save().keyProbability, 80);  // the first draw
    seconds(world, 60);
    EXPECT_FALSE(shown(s.wadoRunner));
    EXPECT_FALSE(shown(s.tuliRunner));
    EXPECT_TRUE(s.manager->launcher.empty());
}

TEST_F(ManagerCharacterRunningTest, EachDrawRaisesTheKeyChanceUntilTheCarrierRuns) {
    play(false, false, -1000);
    EXPECT_EQ(save().keyProbability, -1000);  // only 0 is a fresh record
    seconds(world, 91);
    // Three draws, at 30, 60 and 90 seconds, add 5 each.
    EXPECT_EQ(save().keyProbability, -985);
    EXPECT_FALSE(s.manager->isKeyActive);
    // One second has passed since the third draw, so 29 of the 30 remain.
    EXPECT_NEAR(s.manager->currentTimeToIncrease, 29, 0.1);
}

TEST_F(ManagerCharacterRunningTest, CertainKeyRunsAtTheFirstDrawAheadOfTheCartAndIsCaught) {
    play(false, false, 100);
    s.standIn->speed = s.data->minSpeed();  // the carrier's pace is set by the cart's
    const float waited = until([&] { return s.manager->isKeyActive; }, 40);
    EXPECT_NEAR(waited, 30, 0.05);
    ASSERT_TRUE(shown(s.keyRunner));
    EXPECT_NEAR(s.keyRunner->transform().position().x, cartX() + 150 + 100, 1.5);
    EXPECT_EQ(save().keyProbability, 105);

    // The carrier runs 10 slower than the cart, which catches it after about 25 s.
    const int keys = save().keys;
    // The carrier starts 150 + 100 = 250 ahead, and a gap closing at 10 per second takes 25
    // seconds.
    const float chase = until([&] { return !shown(s.keyRunner); }, 40);
    EXPECT_NEAR(chase, 25, 1.0);
    EXPECT_EQ(s.standIn->pickedUp, std::vector<playerRunning>{PR_KEY});
    EXPECT_EQ(save().keys, keys + 1);
    // Down from 105, so the next draw is no longer certain to send the carrier.
    EXPECT_EQ(save().keyProbability, 55);
    EXPECT_FALSE(s.manager->isKeyActive);
}

TEST_F(ManagerCharacterRunningTest, KeyCarrierLeftFarBehindIsDropped) {
    // Distance counts only when the carrier is behind the cart: 1000 ahead and 250 behind both
    // keep it, 400 behind drops it. The exact limit between 250 and 400 is left open here.
    play(false, false, 100);
    until([&] { return s.manager->isKeyActive; }, 40);
    // Far ahead it stays.
    s.keyRunner->transform().setPosition(engine::Vector3(cartX() + 1000, 1, 0));
    frames(world, 2);
    EXPECT_TRUE(s.manager->isKeyActive);
    // Behind, but not yet far enough.
    s.keyRunner->transform().setPosition(engine::Vector3(cartX() - 250, 1, 0));
    frames(world, 2);
    EXPECT_TRUE(s.manager->isKeyActive);
    s.keyRunner->transform().setPosition(engine::Vector3(cartX() - 400, 1, 0));
    frames(world, 1);
    EXPECT_FALSE(s.manager->isKeyActive);
    EXPECT_FALSE(shown(s.keyRunner));
}

TEST_F(ManagerCharacterRunningTest, BothUnlockedWadoComesFirstThenTuli) {
    play(true, true, -1000, 9);
    ASSERT_EQ(s.manager->launcher.size(), 2u);
    EXPECT_EQ(s.manager->launcher[0].player, PR_WADO);
    EXPECT_EQ(s.manager->launcher[1].player, PR_TULI);
    // The two ranges meet at 15 seconds, so Wado is not due after Tuli whichever seed is used.
    EXPECT_GE(s.manager->launcher[0].time, 5.0f);
    EXPECT_LE(s.manager->launcher[0].time, 15.0f);
    EXPECT_GE(s.manager->launcher[1].time, 15.0f);
    EXPECT_LE(s.manager->launcher[1].time, 30.0f);
    // Copied before time moves on, because the queued time counts down and the entry goes away at
    // launch.
    const float wadoDue = s.manager->launcher[0].time;
    EXPECT_TRUE(s.manager->isInvoking("checkPlayerDistance"));

    const float wadoAt = until([&] { return shown(s.wadoRunner); }, 20);
    EXPECT_NEAR(wadoAt, wadoDue, 0.05);
    EXPECT_TRUE(s.manager->isWadoActive);
    EXPECT_EQ(s.manager->currentCharacter, PR_WADO);
    EXPECT_NEAR(s.wadoRunner->transform().position().x, cartX() + 100, 1.5);
    EXPECT_FALSE(shown(s.tuliRunner));
}

TEST_F(ManagerCharacterRunningTest, SecondRunnerStartsBeyondTheFirstWhenItIsNear) {
    play(true, true, -1000);
    // With the queue empty and no frame run in this test, only the direct calls below place the
    // runners, so positions can be compared closely.
    s.manager->launcher.clear();
    s.manager->launchPlayerRunning(PR_WADO);
    const float wadoX = s.wadoRunner->transform().position().x;
    EXPECT_FLOAT_EQ(wadoX, cartX() + 100);
    s.manager->launchPlayerRunning(PR_TULI);
    // The first runner is 100 ahead of the cart, so the second starts at 100 + 80 + 100 = 280
    // ahead.
    EXPECT_FLOAT_EQ(s.tuliRunner->transform().position().x, wadoX + 80 + 100);

    // With the first one more than 100 away, the second starts from the cart.
    s.wadoRunner->transform().setPosition(engine::Vector3(cartX() + 101, 1, 0));
    s.manager->launchPlayerRunning(PR_TULI);
    EXPECT_FLOAT_EQ(s.tuliRunner->transform().position().x, cartX() + 80 + 100);
    // Exactly 100 still counts as near, so the start is measured from the first runner again; at
    // 101 it was measured from the cart.
    s.wadoRunner->transform().setPosition(engine::Vector3(cartX() + 100, 1, 0));
    s.manager->launchPlayerRunning(PR_TULI);
    EXPECT_FLOAT_EQ(s.tuliRunner->transform().position().x, cartX() + 100 + 80 + 100);
}

TEST_F(ManagerCharacterRunningTest, TwoLaunchesDueTogetherGoInConsecutiveFrames) {
    play(true, true, -1000);
    // Both entries fall due in the first frame, but only one is launched per frame. The order in
    // the queue decides, so Tuli goes first here.
    s.manager->launcher = {{0.001f, PR_TULI}, {0.001f, PR_WADO}};
    frames(world, 1);
    EXPECT_TRUE(shown(s.tuliRunner));
    EXPECT_FALSE(shown(s.wadoRunner));
    ASSERT_EQ(s.manager->launcher.size(), 1u);
    EXPECT_FLOAT_EQ(s.manager->launcher[0].time, 0.001f);  // not counted down in that frame
    frames(world, 1);
    EXPECT_TRUE(shown(s.wadoRunner));
    EXPECT_TRUE(s.manager->launcher.empty());
}

TEST_F(ManagerCharacterRunningTest, RiderLeftTooFarIsSentAheadAgain) {
    play(true, false, -1000);
    // Once the queue is empty, a second launch can only come from the distance check.
    s.manager->launcher.clear();
    s.manager->launchPlayerRunning(PR_WADO);
    s.wadoRunner->transform().setPosition(engine::Vector3(cartX() - 500, 1, 0));
    seconds(world, 3.2f);  // a distance check, then the 0.1 s launch
    EXPECT_TRUE(shown(s.wadoRunner));
    EXPECT_NEAR(s.wadoRunner->transform().position().x, cartX() + 100, 3);
    seconds(world, 3);  // near enough now: nothing more is queued
    EXPECT_TRUE(s.manager->launcher.empty());
    EXPECT_TRUE(s.manager->isInvoking("checkPlayerDistance"));
}

TEST_F(ManagerCharacterRunningTest, StopAllCancelsEverythingAndHidesTheRunners) {
    // A chance of 100 makes the carrier certain at the first draw, so the stop has a running
    // carrier to hide.
    play(true, true, 100);
    s.manager->launchPlayerRunning(PR_WADO);
    until([&] { return s.manager->isKeyActive; }, 40);
    ASSERT_TRUE(shown(s.keyRunner));
    s.manager->stopAllPlayersRunning();
    EXPECT_TRUE(s.manager->launcher.empty());
    EXPECT_FALSE(s.manager->isInvoking("checkPlayerDistance"));
    EXPECT_FALSE(shown(s.wadoRunner));
    EXPECT_FALSE(shown(s.tuliRunner));
    EXPECT_FALSE(shown(s.keyRunner));
}

TEST_F(ManagerCharacterRunningTest, RunnerWithoutItsBehaviourIsNeverStarted) {
    play(true, false, -1000);
    engine::GameObject& empty = world.createObject("EmptyRunner");
    empty.setActive(false);
    // The object carries no running behaviour, so it stays inactive. isWadoActive is set all the
    // same and therefore does not prove that a runner is in sight.
    s.manager->wadoPlayer = &empty;
    s.manager->launchPlayerRunning(PR_WADO);
    EXPECT_FALSE(empty.activeSelf());
    EXPECT_TRUE(s.manager->isWadoActive);
}

// The whole way in: both riders run in beside the track, the cart catches them and they
// ride; a crash throws the first out and it runs in again later.
TEST_F(ManagerCharacterRunningTest, RidersRunInBoardTheCartAndComeBackAfterAFall) {
    play(true, true, -1000, 3);
    // 80 seconds leave room for both launches, due by 15 and 30 seconds, and for the cart to catch
    // up with each runner.
    until([&] { return s.riders->characteresInCar() == PR_BOTH; }, 80);
    ASSERT_EQ(s.riders->characteresInCar(), PR_BOTH);
    EXPECT_EQ(s.standIn->pickedUp, (std::vector<playerRunning>{PR_WADO, PR_TULI}));
    EXPECT_FALSE(shown(s.wadoRunner));
    EXPECT_FALSE(shown(s.tuliRunner));
    EXPECT_TRUE(s.wado->gameObject().activeSelf());
    EXPECT_TRUE(s.tuli->gameObject().activeSelf());
    EXPECT_EQ(s.wadoAnim->getInteger("CharacteresInCar"), 2);
    EXPECT_TRUE(s.manager->launcher.empty());

    // These two calls together play the crash. Wado boarded first and is the one thrown out, so
    // his active flag clears while Tuli rides on.
    s.riders->removeCharacterInCar();
    s.riders->characteresCrahs();
    EXPECT_FALSE(s.manager->isWadoActive);
    const float back = until([&] { return shown(s.wadoRunner); }, 40);
    // The new launch is due 10 to 30 seconds after the crash; the 0.05 allows for time advancing
    // in whole frames.
    EXPECT_GE(back, 10 - 0.05f);
    EXPECT_LE(back, 30 + 0.05f);
    EXPECT_FALSE(s.wado->gameObject().activeSelf());  // hidden after lying on the floor
    until([&] { return s.riders->characteresInCar() == PR_BOTH; }, 30);
    // The list is in boarding order, so Wado, caught a second time, now stands behind Tuli.
    EXPECT_EQ(s.riders->playersInCar, (std::vector<playerRunning>{PR_TULI, PR_WADO}));
}

}  // namespace
