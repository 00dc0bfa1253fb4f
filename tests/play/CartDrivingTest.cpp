// The cart on the ground and in the air, in a small scene with real physics.
#include <cmath>

#include "engine/scene/Time.h"
#include "tests/play/CartScene.h"

using cart_test::CartScene;
using engine::Vector2;
using engine::Vector3;

namespace {

class CartDriving : public CartScene {};

// A cart held still (kinematic) with its ray origin `rise` above flat ground.
class HoveringCart : public CartScene {
protected:
    // Kinematic, the cart is not pulled down by gravity, so its height changes only where its own
    // code moves it. The flag `sticking` is set before the first frame, since the pull could
    // otherwise act or fail to act in that frame.
    void hover(float rise, bool sticking = false) {
        ground();
        makeCart({0, rise, 0}, /*kinematic=*/true);
        car->stickingCarFloor = sticking;
        run(1);
        endStartTurbo();
    }
};

struct PressCase {
    // Positive means the ground is nearer than distanceFloor, so the press counts as one on the
    // ground; negative means the cart is in the air.
    float floorOffset;  // distanceFloor minus the ray distance
    bool takesOff, spins;
};

class PressHeight : public HoveringCart, public ::testing::WithParamInterface<PressCase> {};

class SlopeRide : public CartScene, public ::testing::WithParamInterface<float> {};

struct FallCase {
    float rise;   // ray distance to the ground
    // Negative because the cart is falling: -20 is 20 down for each 1 forward.
    float ratio;  // vertical over forward speed after one frame
};
class SteepFall : public CartScene, public ::testing::WithParamInterface<FallCase> {};

struct StickCase {
    const char* what;
    float rise;
    bool sticking;
    const char* tagBelow;  // the tag of a box lying under the cart, or nullptr for bare ground
    // Ray distance after 30 frames: equal to `rise` where the pull must not act, 1.1 where it
    // draws the cart down to rest.
    float endRise;
};
class Sticking : public HoveringCart, public ::testing::WithParamInterface<StickCase> {};

struct PoseCase {
    Vector2 to;  // the swipe from (500, 500)
    int pose;    // -1: none
};
class Swipe : public HoveringCart, public ::testing::WithParamInterface<PoseCase> {};

}  // namespace

// Follows one press from the flags set in its own frame to the lift in the next physics step. The
// flags come first because the push is only stored in the body until physics runs.
TEST_F(CartDriving, APressNearTheGroundTakesOffWithOnePush) {
    ground();
    makeCart();
    run(30);
    endStartTurbo();
    ASSERT_NEAR(height(), 1.1f, 0.01f) << "settled on its wheels";

    keyDown();
    run(1);
    EXPECT_TRUE(car->Ascendent);
    EXPECT_FALSE(car->JumpCar) << "the push is handed to the body in the same frame";
    EXPECT_TRUE(car->keyDownPressed);
    EXPECT_TRUE(car->animationParticles);
    EXPECT_TRUE(achieve->isActiveState("jumping"));
    ASSERT_EQ(combos->comboPlayingList.size(), 1u);
    EXPECT_EQ(combos->comboPlayingList[0], ComboEnum::CE_JUMP);

    // One physics step of forceJump as an acceleration, the speed held along the new
    // direction, then only gravity.
    const float push = data->forceJump().y * world.timeState().fixedDeltaTime;
    ASSERT_TRUE(runUntil([&] { return rb->velocity().y > 0.5f; }, 5));
    // The total speed is held at minSpeed, so the push turns the direction of travel and the
    // upward part is what heldAlong works out, not the push itself. The tolerance allows for a
    // step of gravity.
    EXPECT_NEAR(rb->velocity().y, heldAlong(push), fallInAStep() + 0.3f);
    const float first = rb->velocity().y;
    run(6);
    EXPECT_LT(rb->velocity().y, first) << "no second push";
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
    EXPECT_GT(height(), 1.2f);
}

TEST_F(CartDriving, ATakeOffInSlowMotionGetsTheSameLift) {
    ground();
    makeCart();
    run(30);
    endStartTurbo();
    // Worked out with the normal step, before it is changed below, as the lift to be matched.
    const float push = data->forceJump().y * engine::Time::fixedDeltaTime();
    // Slow motion: a twentieth of the physics step and half the time scale.
    engine::Time::setFixedDeltaTime(0.001f);
    engine::Time::setTimeScale(0.5f);
    keyDown();
    run(1);
    ASSERT_TRUE(car->Ascendent);
    ASSERT_TRUE(runUntil([&] { return rb->velocity().y > 0.5f; }, 5));
    // The push is an acceleration and acts for one physics step. At 0.001 instead of 0.02 the same
    // acceleration would give a twentieth of the lift, so the cart has to make up for the shorter
    // step.
    EXPECT_NEAR(rb->velocity().y, heldAlong(push), fallInAStep() + 0.5f) << "not a twentieth of it";
    engine::Time::setTimeScale(1);
    engine::Time::setFixedDeltaTime(0.02f);
}

TEST_P(PressHeight, APressTakesOffBelowTheFloorDistanceAndSpinsAboveIt) {
    const PressCase c = GetParam();
    hover(3);
    // The floor distance is set relative to the measured height. At a height of 3, an offset of +1
    // makes it 4 and the press takes off; -1 makes it 2 and the press spins; at exactly 3 it does
    // neither.
    car->distanceFloor = height() + c.floorOffset;
    keyDown();
    run(1);
    EXPECT_EQ(car->Ascendent, c.takesOff);
    EXPECT_EQ(achieve->isActiveState("jumping"), c.takesOff);
    EXPECT_EQ(car->rotationCarX, c.spins);
    EXPECT_EQ(car->keyDownPressed, c.takesOff || c.spins);

    keyUp();
    run(1);
    EXPECT_FALSE(car->rotationCarX);
    EXPECT_FALSE(car->keyDownPressed);
}

INSTANTIATE_TEST_SUITE_P(Cart, PressHeight,
                         ::testing::Values(PressCase{+1, true, false}, PressCase{0, false, false},
                                           PressCase{-1, false, true}));

TEST_F(CartDriving, APausedPressSkipsTheRestOfTheFrame) {
    ground();
    makeCart();
    run(30);
    engine::Time::setTimeScale(0);
    // A speed that the cart would not keep by itself: had the speed control run, it would have
    // replaced it with minSpeed.
    rb->setVelocity({1, 0, 0});
    keyDown();
    run(1);
    EXPECT_FALSE(car->Ascendent);
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0)) << "the speed control did not run";
    // With time running again the next frame restores the speed, so the paused press left nothing
    // blocked.
    engine::Time::setTimeScale(1);
    run(1);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
}

TEST_P(SlopeRide, TheSpeedIsMinSpeedAndTheCartLeansWithTheGround) {
    const float slope = GetParam();
    ground(slope);
    makeCart();
    run(1);
    endStartTurbo();
    run(40);
    // The ground rises by `slope` for each unit forward, so its normal leans back: a slope of 0.3
    // gives (-0.3, 1, 0), tilted by about 17 degrees.
    const Vector3 normal = Vector3(-slope, 1, 0).normalized();
    // Checked in each of 30 frames after 40 to settle, since a single frame could hide a speed
    // that swings around the right value.
    for (int i = 0; i < 30; ++i) {
        run(1);
        ASSERT_NEAR(speed(), data->minSpeed(), 1e-3f) << "frame " << frames;
        ASSERT_GT(rb->velocity().x, 0) << "frame " << frames;
    }
    EXPECT_LT(Vector3::Angle(body->transform().up(), normal), 1.0f);
    EXPECT_LT(Vector3::Angle(centre->up(), normal), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cart, SlopeRide, ::testing::Values(0.0f, -0.3f, 0.3f, 0.8f));

TEST_F(CartDriving, TheCartNeverRollsBackwards) {
    ground();
    makeCart();
    run(10);
    rb->setVelocity({-20, 0, 0});
    run(1);
    EXPECT_GT(rb->velocity().x, 0);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
}

TEST_P(SteepFall, ASteepFallIsFlattenedOnlyNearTheGround) {
    const FallCase c = GetParam();
    ground();
    makeCart({0, c.rise, 0});
    run(1);
    endStartTurbo();
    // A fall of 30 to 1, steeper than the limit near the ground. From a height of 10 it is
    // flattened to 20 to 1; from 40 it keeps its angle.
    rb->setVelocity({1, -30, 0});
    run(1);
    const Vector3 v = rb->velocity();
    // Gravity acts for a step on top of the flattening.
    EXPECT_NEAR(v.y / v.x, c.ratio, 0.5f + fallInAStep());
    EXPECT_NEAR(v.magnitude(), data->minSpeed(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cart, SteepFall, ::testing::Values(FallCase{10, -20}, FallCase{40, -30}));

TEST_P(Sticking, ThePullDrawsTheCartDownOnlyWhereItMay) {
    const StickCase c = GetParam();
    SCOPED_TRACE(c.what);
    const float base = c.tagBelow ? 0.2f : 0.0f;
    // The box is 1 high and centred half a unit below `base`, so its top lies at 0.2. The cart is
    // raised by the same 0.2, which keeps the ray distance at c.rise. It is solid, not a trigger.
    if (c.tagBelow) prop("slab", c.tagBelow, {0, base - 0.5f, 0}, {40, 1, 8}, /*trigger=*/false);
    hover(base + c.rise, c.sticking);
    // Makes sure that the first frame has not moved the cart already, before the pull is judged.
    ASSERT_NEAR(height(), c.rise, 1e-3f);
    run(30);
    EXPECT_NEAR(height(), c.endRise, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Cart, Sticking,
    ::testing::Values(StickCase{"floating a little: drawn down", 1.6f, true, nullptr, 1.1f},
                      StickCase{"the cart does not stick", 1.6f, false, nullptr, 1.6f},
                      StickCase{"over a ramp", 1.6f, true, "ramps", 1.6f},
                      StickCase{"over a ramp's end", 1.6f, true, "endRamps", 1.6f},
                      StickCase{"too high for the pull", 2.5f, true, nullptr, 2.5f}));

TEST_F(CartDriving, ARampEndLaunchesTheCartWithOneRampPush) {
    ground();
    makeCart();
    run(1);
    endStartTurbo();
    prop("RampEnd", "endRamps", {20, 0, 0}, {2, 0.2f, 8});
    // The launch comes from touching the box; no key is pressed in this test.
    ASSERT_TRUE(runUntil([&] { return car->endRamps; }, 60));
    EXPECT_TRUE(car->Ascendent);
    EXPECT_FALSE(car->jumpCarRamps) << "the push is handed to the body in the same frame";
    EXPECT_TRUE(car->animationParticles);
    // The launch shares Ascendent and the jump combo with a press, but the "jumping" state belongs
    // to presses alone.
    EXPECT_FALSE(achieve->isActiveState("jumping")) << "a ramp launch is no take-off";
    ASSERT_FALSE(combos->comboPlayingList.empty());
    EXPECT_EQ(combos->comboPlayingList[0], ComboEnum::CE_JUMP);

    const float push = data->forceJumpInRamps().y * world.timeState().fixedDeltaTime;
    ASSERT_TRUE(runUntil([&] { return rb->velocity().y > 0.5f; }, 5));
    EXPECT_NEAR(rb->velocity().y, heldAlong(push), fallInAStep() + 0.4f);
    float previous = rb->velocity().y;
    for (int i = 0; i < 20; ++i) {
        run(1);
        // Gravity can only slow the rise, so a gain beyond the small tolerance would mean that the
        // ramp pushed again.
        ASSERT_LE(rb->velocity().y, previous + 0.05f) << "no second push, frame " << frames;
        previous = rb->velocity().y;
    }
    EXPECT_GT(height(), 1.5f);
}

TEST_F(CartDriving, AHeldPressSpinsAndTheLandingCountsTheTurns) {
    ground();
    makeCart();
    run(30);
    endStartTurbo();
    // A plain hop is too short for a whole turn: this one is launched high enough for it.
    data->baseData.forceJump.y = 4400;
    keyDown();
    run(1);
    // Seven frames after the press make about 0.12 s, still under the 0.2 s.
    run(6);
    EXPECT_FALSE(car->rotationCarX) << "the spin starts 0.2 s after the take-off";
    ASSERT_TRUE(runUntil([&] { return car->rotationCarX; }, 10));
    const float yaw0 = car->currentAngleY;
    runSeconds(1.0f);
    EXPECT_GT(car->currentRotationCarY, 150.0f);
    // The combo shows the running turn in whole degrees, cut off and not rounded.
    EXPECT_EQ(combos->currentDegrees, static_cast<int>(car->currentRotationCarY));
    EXPECT_GT(car->currentAngleY, yaw0 + 100);

    // Hold on to about one turn, then let go before the landing.
    ASSERT_TRUE(runUntil([&] { return car->currentRotationCarY > 345; }, 120));
    keyUp();
    run(1);
    ASSERT_TRUE(car->animationParticles) << "still in the air";
    // Read before the landing, which sets the turn back to 0.
    const int degrees = combos->currentDegrees;
    // More than 340 and at most 520 degrees: close to one turn or past it, but well short of two.
    ASSERT_GT(degrees, 340);
    ASSERT_LE(degrees, 520);
    ASSERT_TRUE(runUntil([&] { return !car->animationParticles; }, 240)) << "landed";

    EXPECT_EQ(counter("turns"), 1);
    // The landing counts whole turns, so 360 is added even when the cart let go a few degrees
    // before or after a full turn.
    EXPECT_EQ(counter("degrees"), 360);
    EXPECT_EQ(car->currentRotationCarY, 0);
    EXPECT_FALSE(achieve->isActiveState("jumping"));
    // A straight landing after one turn: paid as the one-turn jump, and the turn-turbo runs.
    EXPECT_EQ(nuts->paid, std::vector<int>{40});
    EXPECT_TRUE(data->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY_TURNCAR));
}

TEST_P(Swipe, ASwipeInTheAirStrikesAPose) {
    const PoseCase c = GetParam();
    hover(3);
    // The press in the air fixes the point the swipe is measured from; without this frame the move
    // would have no start.
    touchDown({500, 500});
    run(1);
    ASSERT_TRUE(car->rotationCarX) << "an air press";
    touchMove(c.to);
    run(1);
    if (c.pose < 0) {
        EXPECT_FALSE(achieve->isActiveState("anyPose"));
        EXPECT_EQ(counter("poses"), 0);
        // For a swipe without a pose the remaining checks do not apply, as they use c.pose to
        // build state names.
        return;
    }
    EXPECT_EQ(car->typePose, c.pose);
    EXPECT_TRUE(achieve->isActiveState("anyPose"));
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(achieve->isActiveState("pose" + std::to_string(p)), p == c.pose) << p;
    EXPECT_EQ(achieve->isActiveState("pose0123"), false);
    // The pair states group the poses by axis: 0 and 1 are the vertical swipes, 2 and 3 the
    // sideways ones.
    EXPECT_TRUE(achieve->isActiveState(c.pose < 2 ? "pose01" : "pose23"));
    EXPECT_EQ(counter("poses"), 1);
}

// Each of the first four swipes goes 150 pixels straight along one axis. The last goes 80 across
// and 60 up or down, 100 pixels in a slanting line, and strikes nothing.
INSTANTIATE_TEST_SUITE_P(Cart, Swipe,
                         ::testing::Values(PoseCase{{350, 500}, 2}, PoseCase{{650, 500}, 3},
                                           PoseCase{{500, 350}, 1}, PoseCase{{500, 650}, 0},
                                           PoseCase{{580, 560}, -1}));

TEST_F(HoveringCart, ASwipeTooLateStrikesNothingButClearsThePoses) {
    hover(3);
    touchDown({500, 500});
    run(1);
    for (int i = 1; i <= 9; ++i) {  // 0.15 s of small moves
        touchMove({500.0f + static_cast<float>(i), 500});
        run(1);
    }
    // Switched on by hand, so the check below can see that the late swipe clears it.
    achieve->activeState("pose2");
    // 200 pixels to the left, which would strike pose 2 if it came in time.
    touchMove({300, 500});
    run(1);
    EXPECT_FALSE(achieve->isActiveState("pose2"));
    EXPECT_FALSE(achieve->isActiveState("anyPose"));
    EXPECT_EQ(counter("poses"), 0);
}

TEST_F(CartDriving, ASwipeBeforeAnyAirPressStrikesNoPose) {
    // The swipe is measured from the air press; before the ride's first one there is no
    // start point to measure from, so a touch that takes off and slides strikes nothing.
    ground();
    makeCart();
    run(30);
    endStartTurbo();
    touchDown({500, 500});
    run(1);
    ASSERT_TRUE(car->Ascendent) << "a take-off, not an air press";
    // The same slide after an air press would be long enough for pose 3.
    touchMove({700, 500});
    run(1);
    EXPECT_FALSE(achieve->isActiveState("anyPose"));
    EXPECT_EQ(counter("poses"), 0);
}

// Each landing shows a copy of the dust where the cart touches down, playing, for 0.3 s; the
// copy is then put away, and the next landing shows the same copy again.
TEST_F(CartDriving, EachLandingShowsTheDustForAMomentWithOneCopyLentAgain) {
    ground();
    makeCart();
    run(30);
    endStartTurbo();
    // The copies out in the world (a copy put away is switched off, so not among them).
    auto shownCopies = [&] {
        std::vector<engine::ParticleSystem*> out;
        for (engine::ParticleSystem* ps : world.findObjectsOfType<engine::ParticleSystem>())
            if (ps != dust && ps->gameObject().name().find("Dust") != std::string::npos) out.push_back(ps);
        return out;
    };
    auto hopAndLand = [&] {
        keyDown();
        run(1);
        keyUp();
        ASSERT_TRUE(car->animationParticles);
        ASSERT_TRUE(runUntil([&] { return !car->animationParticles; }, 240)) << "landed";
    };
    hopAndLand();
    auto shown = shownCopies();
    ASSERT_EQ(shown.size(), 1u);
    const engine::Ref<engine::GameObject> puff(&shown[0]->gameObject());
    EXPECT_TRUE(shown[0]->isPlaying());
    EXPECT_NEAR(puff->transform().position().x, car->transform().position().x, 0.5f) << "where the cart came down";
    runSeconds(0.35f);
    EXPECT_TRUE(shownCopies().empty()) << "put away after its moment";

    run(30);
    hopAndLand();
    shown = shownCopies();
    ASSERT_EQ(shown.size(), 1u) << "one copy out at a time";
    ASSERT_TRUE(puff) << "the first copy is kept";
    EXPECT_EQ(&shown[0]->gameObject(), puff.get()) << "and lent again";
    EXPECT_TRUE(shown[0]->isPlaying());
    EXPECT_NEAR(puff->transform().position().x, car->transform().position().x, 0.5f);
}
