/*
 * Checks how events of a ride become achievement counts. The tests report take-offs, poses,
 * landings, distances, smashed obstacles, photos and owned riders, and then read the counters in
 * the save. Metres and time are passed in by the caller, so no frames are run. Sequences and
 * distances are remembered between calls, and startRun begins a run afresh.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "services/AchievementManager.h"
#include "services/PlayAchievements.h"

namespace {

class PlayAchievementsTest : public ::testing::Test {
protected:
    // The world is declared before play and so already exists when of() is called. The catalogue
    // is read here so that the entries and their limits are known before the first event.
    PlayAchievementsTest() : play(PlayAchievements::of()) { AchievementManager::catalogue(); }

    int count(AchievementList id) const { return SGamePackageSaveNew::GetInstance()->getAchievementValue(id); }
    // One jump: take-off, an optional pose, a landing; half a second apart.
    void jump(bool backward, bool posed, float degrees, bool good = true, bool facingBack = false) {
        play.takeOff(backward, metres, clock);
        if (posed) play.pose(backward, false, 0);
        metres += 10;
        clock += 0.5f;
        play.landed(good, facingBack, degrees, metres, clock);
        // The pause keeps the next take-off from counting as a double jump.
        clock += 2;
    }

    engine::World world;
    PlayAchievements& play;
    float metres = 0;
    float clock = 0;
};

TEST_F(PlayAchievementsTest, TurnsCountAtLeastTheirHalfTurnsOnGoodLandingsOnly) {
    jump(false, false, 150);
    EXPECT_EQ(count(TURN_180), 0);
    jump(false, false, 200, /*good=*/false);
    EXPECT_EQ(count(TURN_180), 0) << "a bad landing earns nothing";
    // 380 degrees contain two half turns, so the entries for 180 and 360 both count, but 540 does
    // not.
    jump(false, false, 380);
    EXPECT_EQ(count(TURN_180), 1);
    EXPECT_EQ(count(TURN_360), 1);
    EXPECT_EQ(count(TURN_360_X10), 1);
    EXPECT_EQ(count(TURN_540), 0);
    // One earlier turn and nine here make ten. TURN_540 is met nine times as well but stays at 1,
    // since a completed entry counts no further.
    for (int i = 0; i < 9; ++i) jump(false, false, 720);
    EXPECT_EQ(count(TURN_360_X10), 10);
    EXPECT_EQ(count(TURN_540), 1);
}

TEST_F(PlayAchievementsTest, BackwardJumpsPosesAndTheDoubleJump) {
    jump(true, true, 0, true, true);
    EXPECT_EQ(count(JUMP_BACKWARD), 1);
    EXPECT_EQ(count(STRIKE_POSE), 1);
    EXPECT_EQ(count(STRIKE_POSE_BACKWARD), 1);
    EXPECT_EQ(count(JUMP_BACKWARD_POSE), 1);
    EXPECT_EQ(count(RUN_BACKWARDS), 1);
    EXPECT_EQ(count(DOBLE_JUMP), 0) << "two seconds after landing is not a double jump";

    play.takeOff(false, metres, clock);
    play.landed(true, false, 0, metres + 45, clock + 0.6f);
    EXPECT_EQ(count(JUMP_DISTANCE), 1);
    // The landing was at clock + 0.6, so this take-off follows 0.6 seconds later, soon enough for
    // a double jump.
    play.takeOff(false, metres, clock + 1.2f);
    EXPECT_EQ(count(DOBLE_JUMP), 1);
}

TEST_F(PlayAchievementsTest, SequencesNeedTheirJumpsInARow) {
    jump(false, false, 180);
    jump(true, false, 0);
    jump(true, false, 0);
    EXPECT_EQ(count(JUMP_TURN_DOBLEJUMPBACKWARD), 1);

    for (int i = 0; i < 4; ++i) jump(false, true, 0);
    jump(false, false, 190);
    jump(true, false, 0, /*good=*/false);  // breaks the row
    jump(true, true, 0);
    EXPECT_EQ(count(JUMP_POSEX4_TURN180_JUMPBACKWARD_POSEBACKWARD), 0);
    // The whole row is jumped again from its first pose, because the bad landing discarded what
    // had been collected.
    for (int i = 0; i < 4; ++i) jump(false, true, 0);
    jump(false, false, 190);
    jump(true, true, 0);
    EXPECT_EQ(count(JUMP_POSEX4_TURN180_JUMPBACKWARD_POSEBACKWARD), 1);

    for (int i = 0; i < 4; ++i) jump(true, true, 0);
    jump(true, false, 200);
    jump(false, true, 0);
    EXPECT_EQ(count(JUMPBACKWARD_POSEBACKWARDX4_TURN180_JUMP_POSE), 1);
}

TEST_F(PlayAchievementsTest, AllFourPosesWithEveryoneAboardInOneRun) {
    for (int pose : {0, 1, 2}) play.pose(false, true, pose);
    play.pose(false, false, 3);  // Wado and Tuli were not both aboard
    EXPECT_EQ(count(ALLPOSES_ALLPLAYERS), 0);
    // A new run forgets the poses struck so far, so all four have to be struck again with everyone
    // aboard.
    play.startRun();
    for (int pose : {0, 1, 2, 3}) play.pose(false, true, pose);
    EXPECT_EQ(count(ALLPOSES_ALLPLAYERS), 1);
}

TEST_F(PlayAchievementsTest, DistancesAreCountedWithinOneRun) {
    // Backwards from 300 to 700 is 400 metres, short of 500; both riders are aboard from 100 to
    // 1200, which is 1100 metres and enough for 1000.
    for (float m = 0; m <= 1200; m += 5) play.travelled(m, m >= 300 && m < 700, m >= 100);
    EXPECT_EQ(count(DISTANCE_500), 1);
    EXPECT_EQ(count(DISTANCE_1000), 1);
    EXPECT_EQ(count(DISTANCE_BACKWARD_500), 0) << "400 m backwards";
    EXPECT_EQ(count(DISTANCE_WADOTULI_1000), 1);

    play.startRun();
    // 600 metres backwards in this run alone reach the 500, without the 400 of the run before.
    for (float m = 0; m <= 600; m += 5) play.travelled(m, true, false);
    EXPECT_EQ(count(DISTANCE_BACKWARD_500), 1);
}

TEST_F(PlayAchievementsTest, ObstaclesPhotosAndRiders) {
    for (int i = 0; i < 10; ++i) play.obstacleSmashed();
    EXPECT_EQ(count(INVENCIBLE_OBSTACLES), 1);
    EXPECT_EQ(count(INVENCIBLE_OBSTACLES_X10), 10);
    // Every smashed obstacle counts towards all three entries, but each stops at its own limit: 1,
    // 10, and here 10 on the way to 100.
    EXPECT_EQ(count(INVENCIBLE_OBSTACLES_X100), 10);
    play.photoTaken();
    EXPECT_EQ(count(TAKE_PHOTO), 1);
    EXPECT_EQ(count(TAKE_PHOTOX10), 1);

    play.ridersOwned(true, false, true, false);
    EXPECT_EQ(count(GET_WADO), 1);
    EXPECT_EQ(count(GET_WADO_TULI), 0);
    // The last two flags are now both true, and with them the pair is counted.
    play.ridersOwned(false, true, true, true);
    EXPECT_EQ(count(GET_TULI), 1);
    EXPECT_EQ(count(GET_WADO_TULI), 1);
}

}  // namespace
