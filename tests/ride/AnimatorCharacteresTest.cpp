/*
 * Takes the riders of a cart through poses, jumps, landings, crashes and boarding. The checks look
 * at animator parameters, at the states reached and at the trick reported to the combo list. Calls
 * on the conductor set parameters at once, while states follow only when the world runs frames, so
 * tests step the world before reading a state name. For a fall, removeCharacterInCar() picks who
 * leaves and characteresCrahs() then plays the crash of that rider, so they are called in this
 * order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/ride/RidersTestSupport.h"

using riderstest::frames;
using riderstest::RidersScene;
using riderstest::seconds;

namespace {

// The side decides which four of the eight poses the swipes give.
enum class Facing { Front, Back };

class AnimatorCharacteresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed keeps random values, such as the launcher time checked further down, the
        // same on each run.
        world.setSeed(7);
        s = RidersScene::build(world);
        // Runs the start code, which hides the extras and hands them the cart. The tests rely on
        // both.
        frames(world, 1);
    }

    const std::string& kipuState() const { return s.riders->currentBaseState.name; }

    // Brings the title character to the ground or air state of one side, as the conductor
    // sees it.
    void face(Facing facing, bool air) {
        // A landing without a jump is ignored, so turning to the back takes a jump and an
        // endJump("Back"). This has to come before the air part, because the side already taken
        // decides between Jump_Standard and Jump_B_Standard.
        if (facing == Facing::Back) {
            s.riders->Jump();
            frames(world, 1);
            s.riders->endJump("Back");
            frames(world, 2);
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_EQ(kipuState(), "IddleBack");
        }
        if (air) {
            s.riders->Jump();
            frames(world, 2);
            ASSERT_EQ(kipuState(), facing == Facing::Front ? "Jump_Standard" : "Jump_B_Standard");
        }
    }

    // Declared before the world, so it already listens while the scene is built and is destroyed
    // after it.
    engine::log::ScopedCapture capture{false};
    engine::World world;
    RidersScene s;
};

TEST_F(AnimatorCharacteresTest, StartHidesTheExtrasAndGivesThemTheCart) {
    EXPECT_FALSE(s.wado->gameObject().activeSelf());
    EXPECT_FALSE(s.tuli->gameObject().activeSelf());
    EXPECT_EQ(s.wado->carKipu.get(), &s.cart->transform());
    EXPECT_EQ(s.tuli->carKipu.get(), &s.cart->transform());
    EXPECT_EQ(s.riders->car.get(), s.standIn);
    EXPECT_EQ(kipuState(), "Iddle");
    // With no extra aboard, the title character alone is reported.
    EXPECT_EQ(s.riders->characteresInCar(), PR_KIPU);
    EXPECT_FLOAT_EQ(s.riders->TimePose, 2.0f);
}

// One swipe and what it must lead to. numPose is typePose + 1 at the front and typePose + 5 at the
// back, so a left swipe (2) gives 3 or 7. The trick depends on the swipe alone, not on the side.
struct PoseCase {
    int typePose;
    Facing facing;
    bool air;
    int numPose;
    const char* poseState;
    ComboEnum trick;
};

class AnimatorCharacteresPoseTest : public AnimatorCharacteresTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(AnimatorCharacteresPoseTest, SwipeStrikesThePoseOfItsSideAndReportsItsTrick) {
    const PoseCase c = GetParam();
    face(c.facing, c.air);
    // Puts a first entry into the combo list, so the list holds two once the pose has added its
    // trick.
    s.combos->setCombo(c.facing == Facing::Front ? ComboEnum::CE_JUMP : ComboEnum::CE_JUMP_BACKWARD);
    s.riders->setPose(c.typePose);
    EXPECT_TRUE(s.riders->inPose);
    EXPECT_TRUE(s.kipuAnim->getBool("Pose"));
    EXPECT_EQ(s.kipuAnim->getInteger("NumPose"), c.numPose);
    EXPECT_EQ(s.combos->currentPose, c.trick);
    ASSERT_EQ(s.combos->comboPlayingList.size(), 2u);
    EXPECT_EQ(s.combos->comboPlayingList.back(), c.trick);
    // A timer only for a pose struck on the ground.
    EXPECT_EQ(s.riders->isInvoking("endTimePose"), !c.air);
    frames(world, 1);
    // Poses play on layer 1, apart from the idle and jump states of the base layer.
    EXPECT_EQ(s.kipuAnim->currentStateName(1), c.poseState);
}

// Each swipe appears once per side, with ground and air alternating, so all eight poses and both
// places are covered without the full sixteen combinations.
INSTANTIATE_TEST_SUITE_P(
    AllSwipes, AnimatorCharacteresPoseTest,
    ::testing::Values(PoseCase{0, Facing::Front, false, 1, "Pose_Disco", ComboEnum::CE_UP},
                      PoseCase{1, Facing::Front, true, 2, "Pose_Pirata", ComboEnum::CE_DOWN},
                      PoseCase{2, Facing::Front, false, 3, "Pose_Te", ComboEnum::CE_LEFT},
                      PoseCase{3, Facing::Front, true, 4, "Pose_Sleep", ComboEnum::CE_RIGHT},
                      PoseCase{0, Facing::Back, true, 5, "Pose_Music", ComboEnum::CE_UP},
                      PoseCase{1, Facing::Back, false, 6, "Pose_Selfie", ComboEnum::CE_DOWN},
                      PoseCase{2, Facing::Back, true, 7, "Pose_Circus", ComboEnum::CE_LEFT},
                      PoseCase{3, Facing::Back, false, 8, "Pose_Artist", ComboEnum::CE_RIGHT}),
    [](const ::testing::TestParamInfo<PoseCase>& info) {
        const PoseCase& c = info.param;
        // Test names may hold only letters, digits and underscores and must be unique. Each pose
        // state occurs once in the list, which makes them so.
        return std::string(c.poseState) + (c.air ? "_InTheAir" : "_OnTheGround");
    });

TEST_F(AnimatorCharacteresTest, GroundPoseHoldsForTimePoseAndBlocksAnotherUntilItEnds) {
    s.riders->setPose(0);
    frames(world, 1);
    s.riders->setPose(2);  // still held: nothing
    EXPECT_EQ(s.kipuAnim->getInteger("NumPose"), AnimatorCharacteres::POSEDISCO);
    EXPECT_EQ(s.combos->currentPose, ComboEnum::CE_UP);

    // Stops just short of the 2 s of TimePose. The next 0.2 s goes past the end.
    seconds(world, 1.9f);
    EXPECT_TRUE(s.riders->inPose);
    EXPECT_TRUE(s.kipuAnim->getBool("Pose"));
    seconds(world, 0.2f);
    EXPECT_FALSE(s.riders->inPose);
    EXPECT_FALSE(s.kipuAnim->getBool("Pose"));
    EXPECT_EQ(s.kipuAnim->currentStateName(1), "NoPose");

    // The same call that was ignored during the hold is accepted now that inPose is cleared.
    s.riders->setPose(2);
    EXPECT_EQ(s.kipuAnim->getInteger("NumPose"), AnimatorCharacteres::POSETE);
    EXPECT_EQ(s.combos->currentPose, ComboEnum::CE_LEFT);
}

TEST_F(AnimatorCharacteresTest, AirPoseIsReplacedAtWillAndLastsUntilTheLanding) {
    face(Facing::Front, true);
    s.riders->setPose(0);
    seconds(world, 3);  // longer than a ground pose is held
    EXPECT_TRUE(s.kipuAnim->getBool("Pose"));
    // Takes over at once although a pose is still held, which on the ground would have been
    // refused.
    s.riders->setPose(3);
    EXPECT_EQ(s.kipuAnim->getInteger("NumPose"), AnimatorCharacteres::POSESLEEP);
    frames(world, 1);
    EXPECT_EQ(s.kipuAnim->currentStateName(1), "Pose_Sleep");

    // The landing clears pose and jump flags within the call. Only the return to "Iddle" needs the
    // frames below.
    s.riders->endJump("Front");
    EXPECT_FALSE(s.riders->inPose);
    EXPECT_FALSE(s.riders->pushJump);
    EXPECT_FALSE(s.kipuAnim->getBool("Pose"));
    EXPECT_FALSE(s.kipuAnim->getBool("Jump"));
    frames(world, 2);
    EXPECT_EQ(kipuState(), "Iddle");
}

// No frame runs between the calls, so Jump() itself has to end the pose and stop the timer. A
// timer left running could cut short a pose struck later.
TEST_F(AnimatorCharacteresTest, JumpCancelsAGroundPoseAndItsTimer) {
    s.riders->setPose(1);
    s.riders->Jump();
    EXPECT_FALSE(s.riders->inPose);
    EXPECT_FALSE(s.riders->isInvoking("endTimePose"));
    EXPECT_FALSE(s.kipuAnim->getBool("Pose"));
    EXPECT_TRUE(s.kipuAnim->getBool("Jump"));
}

TEST_F(AnimatorCharacteresTest, CrashStateStrikesNoPoseAndRunsBackToIddle) {
    // With no extras aboard, the title character is the one to fall out.
    s.riders->removeCharacterInCar();
    ASSERT_EQ(s.riders->getCharacterOutCar(), PR_KIPU);
    s.riders->characteresCrahs();
    frames(world, 2);
    ASSERT_EQ(kipuState(), "Crash");
    s.riders->setPose(0);
    EXPECT_FALSE(s.riders->inPose);
    EXPECT_FALSE(s.kipuAnim->getBool("Pose"));
    // A refused pose reports no trick either, so nothing reaches the combos during a crash.
    EXPECT_EQ(s.combos->currentPose, ComboEnum::NONE);

    // The crash plays out into the run clip, whose event clears "Crash" and lets it sit again.
    seconds(world, 2);
    EXPECT_FALSE(s.kipuAnim->getBool("Crash"));
    EXPECT_EQ(kipuState(), "Iddle");
}

TEST_F(AnimatorCharacteresTest, OnlyShownExtrasStrikeASwipedPose) {
    // Wado is now visible and Tuli still hidden, which separates the two results below.
    s.riders->showNewCharacter(PR_WADO, "Front");
    frames(world, 1);
    s.riders->setPose(1);
    EXPECT_TRUE(s.wadoAnim->getBool("Pose"));
    EXPECT_EQ(s.wadoAnim->getInteger("NumPose"), AnimatorCharacteres::PIRATA);
    EXPECT_FALSE(s.tuliAnim->getBool("Pose"));
}

// Unlike a swipe, the keypad reaches hidden extras too. Its keys count from one: Keypad3 strikes
// the same pose as setPose(2).
TEST_F(AnimatorCharacteresTest, KeypadPosesEveryRiderAndReportsEvenWithoutAPose) {
    auto script = std::make_unique<engine::ScriptedInputSource>();
    script->press(0, engine::KeyCode::Keypad3);
    script->press(3, engine::KeyCode::Keypad2);  // while the ground pose is held
    engine::InputSystem::of(world).setSource(std::move(script));
    frames(world, 1);
    EXPECT_EQ(s.kipuAnim->getInteger("NumPose"), AnimatorCharacteres::POSETE);
    EXPECT_TRUE(s.tuliAnim->getBool("Pose"));  // hidden, posed all the same
    EXPECT_EQ(s.tuliAnim->getInteger("NumPose"), AnimatorCharacteres::POSETE);
    EXPECT_EQ(s.wadoAnim->getInteger("NumPose"), AnimatorCharacteres::POSETE);
    EXPECT_EQ(s.combos->currentPose, ComboEnum::CE_LEFT);
    frames(world, 3);
    // Keypad2 arrives during the hold, so the pose number stays at POSETE while the reported trick
    // still changes to CE_DOWN.
    EXPECT_EQ(s.kipuAnim->getInteger("NumPose"), AnimatorCharacteres::POSETE);
    EXPECT_EQ(s.combos->currentPose, ComboEnum::CE_DOWN);
}

TEST_F(AnimatorCharacteresTest, IdleAnimationsPlayAtTheCartsRiderSpeed) {
    s.riders->showNewCharacter(PR_TULI, "Front");
    s.standIn->riderFactor = 1.3f;
    frames(world, 2);
    EXPECT_FLOAT_EQ(s.kipuAnim->speed(), 1.3f);
    EXPECT_FLOAT_EQ(s.tuliAnim->speed(), 1.3f);
    EXPECT_FLOAT_EQ(s.wadoAnim->speed(), 1.0f);  // hidden: untouched

    // Away from idle the speed returns to 1, so the cart's 1.3 does not carry over into the jump
    // clips.
    face(Facing::Front, true);
    frames(world, 1);
    EXPECT_FLOAT_EQ(s.kipuAnim->speed(), 1.0f);
    EXPECT_FLOAT_EQ(s.tuliAnim->speed(), 1.0f);
}

TEST_F(AnimatorCharacteresTest, LandingSidesTheBirdsAndALandingWithoutAJumpDoesNothing) {
    // No jump is under way, so neither the side nor the birds may change.
    s.riders->endJump("Back");
    EXPECT_FALSE(s.kipuAnim->getBool("Back"));
    EXPECT_FLOAT_EQ(s.birds->transform().localPosition().z, 0);

    s.riders->Jump();
    s.riders->endJump("Back");
    EXPECT_FALSE(s.bird1->getBool("positionFront"));
    EXPECT_FALSE(s.bird2->getBool("positionFront"));
    // Landing at the back moves the birds to z = 7 and turns them by 180 degrees. A front landing
    // brings both back to zero.
    EXPECT_FLOAT_EQ(s.birds->transform().localPosition().z, 7);
    EXPECT_NEAR(s.birds->transform().localEulerAngles().y, 180, 1e-3);
    EXPECT_TRUE(s.kipuAnim->getBool("Back"));

    s.riders->Jump();
    s.riders->endJump("Front");
    EXPECT_TRUE(s.bird1->getBool("positionFront"));
    EXPECT_TRUE(s.bird2->getBool("positionFront"));
    EXPECT_FLOAT_EQ(s.birds->transform().localPosition().z, 0);
    // Compares rotations by the angle between them, because Euler angles may give the same
    // rotation as 0 or as 360.
    EXPECT_NEAR(engine::Quaternion::Angle(s.birds->transform().localRotation(), engine::Quaternion::identity()), 0, 1e-3);
    frames(world, 1);
    EXPECT_EQ(s.bird1->currentStateName(0), "Fly_Front");
}

TEST_F(AnimatorCharacteresTest, ExtrasBoardInOrderAndTheFirstAboardFallsOutFirst) {
    s.riders->showNewCharacter(PR_WADO, "Back");
    EXPECT_TRUE(s.wado->gameObject().activeSelf());
    EXPECT_TRUE(s.wado->statusVisible);
    EXPECT_EQ(s.wadoAnim->getInteger("CharacteresInCar"), 1);
    EXPECT_TRUE(s.wadoAnim->getBool("Back"));
    EXPECT_EQ(s.riders->characteresInCar(), PR_WADO);

    s.riders->showNewCharacter(PR_TULI, "Back");
    EXPECT_TRUE(s.tuli->gameObject().activeSelf());
    EXPECT_TRUE(s.tuliAnim->getBool("Back"));
    // The count also changes for the extra already aboard, which then moves to its shared seat.
    EXPECT_EQ(s.wadoAnim->getInteger("CharacteresInCar"), 2);
    EXPECT_EQ(s.riders->characteresInCar(), PR_BOTH);
    frames(world, 1);
    EXPECT_EQ(s.wadoAnim->currentStateName(s.wadoAnim->getLayerIndex("Seat")), "Seat_Shared");

    s.riders->Jump();
    EXPECT_TRUE(s.wadoAnim->getBool("Jump"));
    EXPECT_TRUE(s.tuliAnim->getBool("Jump"));

    // The extras leave in boarding order, so Wado goes first and PR_BOTH shrinks to PR_TULI.
    s.riders->removeCharacterInCar();
    EXPECT_EQ(s.riders->getCharacterOutCar(), PR_WADO);
    EXPECT_EQ(s.riders->characteresInCar(), PR_TULI);
    s.riders->characteresCrahs();
    EXPECT_TRUE(s.wadoAnim->getBool("Crash"));
    EXPECT_FALSE(s.tuliAnim->getBool("Crash"));
    // A fallen extra is queued in the launcher with a time between 10 and 30, so the test checks
    // limits and not an exact value.
    ASSERT_EQ(s.manager->launcher.size(), 1u);
    EXPECT_EQ(s.manager->launcher[0].player, PR_WADO);
    EXPECT_GE(s.manager->launcher[0].time, 10.0f);
    EXPECT_LE(s.manager->launcher[0].time, 30.0f);

    s.riders->removeCharacterInCar();
    EXPECT_EQ(s.riders->getCharacterOutCar(), PR_TULI);
    s.riders->characteresCrahs();
    EXPECT_TRUE(s.tuliAnim->getBool("Crash"));
    EXPECT_EQ(s.riders->characteresInCar(), PR_KIPU);

    // With both extras gone, the title character is the last to fall.
    s.riders->removeCharacterInCar();
    EXPECT_EQ(s.riders->getCharacterOutCar(), PR_KIPU);
    s.riders->characteresCrahs();
    EXPECT_TRUE(s.kipuAnim->getBool("Crash"));
}

// Boards in the opposite order to the test above. The cart still reads as PR_BOTH, but now Tuli,
// first aboard, is the first to fall.
TEST_F(AnimatorCharacteresTest, BothExtrasAboardReadAsBothInEitherOrder) {
    s.riders->showNewCharacter(PR_TULI, "Front");
    s.riders->showNewCharacter(PR_WADO, "Front");
    EXPECT_EQ(s.riders->characteresInCar(), PR_BOTH);
    EXPECT_EQ(s.wadoAnim->getInteger("CharacteresInCar"), 2);
    // The call is ignored for anything that is not an extra, so the list stays at two.
    s.riders->showNewCharacter(PR_KEY, "Front");  // not a rider
    EXPECT_EQ(s.riders->playersInCar.size(), 2u);
    s.riders->removeCharacterInCar();
    EXPECT_EQ(s.riders->getCharacterOutCar(), PR_TULI);
    s.riders->characteresCrahs();
    EXPECT_EQ(s.wadoAnim->getInteger("CharacteresInCar"), 1);  // Wado sits alone again
}

}  // namespace
