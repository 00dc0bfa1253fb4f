// The riders with the cart itself: runners sent out by their manager board it, a crash or a
// sideways landing throws them out and they run in again; poses struck by a swipe are paid
// at the landing; the key carrier is caught.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/play/RideScene.h"

using engine::Vector2;
using ride_test::RideScene;

namespace {

class RideRiders : public RideScene {
protected:
    bool shown(const MovementCharacterRunning* runner) const { return runner->gameObject().activeSelf(); }
    Objects& obstacle(float at) {
        return prop("pref_Trunk", "obstacle", {at, 1, 0}, {1, 2, 8}).addComponent<Objects>();
    }
    // Rides until the bought rider has run in and boarded.
    void boardWado() {
        ASSERT_TRUE(runUntil([&] { return car->numCharactersInCar == 1; }, 600)) << "Wado boards";
        ASSERT_EQ(riders->characteresInCar(), PR_WADO);
    }
};

}  // namespace

TEST_F(RideRiders, ARiderRunsInBoardsIsThrownOutByACrashAndRunsInAgain) {
    ride([&] { addRiders(true, false); });
    EXPECT_EQ(car->numCharactersInCar, 0);
    ASSERT_TRUE(runUntil([&] { return shown(wadoRunner); }, 120)) << "sent onto the track";
    EXPECT_GT(wadoRunner->transform().position().x, x());
    boardWado();
    EXPECT_FALSE(shown(wadoRunner));
    EXPECT_TRUE(wado->gameObject().activeSelf()) << "riding in the cart";
    EXPECT_EQ(combos->numberCharacters, 2);
    EXPECT_TRUE(data->isPowerUpActive(DataGame::PT_FIRST_CHARACTER));
    EXPECT_TRUE(achieve->isActiveState("withWado"));
    EXPECT_EQ(counter("getWado"), 1);
    EXPECT_FALSE(shown(tuliRunner)) << "not bought";

    // A crash throws him out instead of stalling the cart.
    obstacle(x() + 20);
    ASSERT_TRUE(runUntil([&] { return car->numCharactersInCar == 0; }, 120));
    EXPECT_EQ(riders->characteresInCar(), PR_KIPU);
    EXPECT_FALSE(car->touchObjects);
    EXPECT_EQ(combos->numberCharacters, 1);
    EXPECT_FALSE(data->isPowerUpActive(DataGame::PT_FIRST_CHARACTER));
    EXPECT_FALSE(achieve->isActiveState("withWado"));
    EXPECT_EQ(counter("loseWado"), 1);
    run(2);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);

    // Later he is sent out again and boards again.
    ASSERT_TRUE(runUntil([&] { return shown(wadoRunner); }, 300)) << "sent out again";
    boardWado();
    EXPECT_EQ(counter("getWado"), 2);
    EXPECT_TRUE(achieve->isActiveState("withWado"));
}

TEST_F(RideRiders, ASidewaysLandingThrowsTheRiderOutInsteadOfStallingTheCart) {
    ride([&] { addRiders(true, false); });
    boardWado();
    run(30);
    data->setSpeedBackRotationY(0);  // the cart keeps the heading it is let go at
    data->setRotationCar(300);
    keyDown();
    run(1);
    ASSERT_TRUE(runUntil([&] { return car->currentRotationCarY >= 75; }, 120));
    ASSERT_FALSE(landed());
    keyUp();
    ASSERT_TRUE(runUntil([&] { return landed(); }, 1200));
    EXPECT_EQ(car->numCharactersInCar, 0);
    EXPECT_EQ(counter("loseWado"), 1);
    EXPECT_FALSE(car->touchObjects) << "the rider took the fall";
    EXPECT_TRUE(nuts->paid.empty()) << "a bad landing pays nothing";
}

namespace {

struct PoseCase {
    Vector2 swipe;  // direction of the swipe, in screen pixels
    int pose;
    int points;
    engine::KeyCode arrow, letter;  // the stroke keys that strike the same pose
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << "pose " << c.pose; }

class SwipedPose : public RideRiders, public ::testing::WithParamInterface<PoseCase> {
protected:
    // The jump with each pose pays its own points.
    void SetUp() override {
        RideRiders::SetUp();
        using CE = ComboEnum;
        auto row = [](std::string name, CE pose, int points) {
            return CombosData::Combo{std::move(name), {CE::CE_JUMP, pose}, {}, points, points, points};
        };
        combos->data->poseDisco = {row("disco", CE::CE_UP, 50)};
        combos->data->posePirata = {row("pirata", CE::CE_DOWN, 60)};
        combos->data->poseTe = {row("te", CE::CE_LEFT, 70)};
        combos->data->poseSleep = {row("sleep", CE::CE_RIGHT, 80)};
        combos->data->crossList();
    }

    // A jump that rises well above the height where a press is an air press and not
    // another take-off (one push worth the rise against the run's gravity); true once the
    // cart is up there.
    bool jumpHigh() {
        data->setRotationCar(30);  // an air press spins only a little before the swipe
        const float rise = car->distanceFloor + 1.5f - height();
        const float push = std::sqrt(2 * -physics.gravity().y * rise) / world.timeState().fixedDeltaTime;
        data->setForceJump({0, push, 0});
        keyDown();
        run(1);
        keyUp();
        return runUntil([&] { return height() > car->distanceFloor + 0.5f; }, 300);
    }

    // The pose struck in this jump, and paid at its landing (the `jumps`th pose of the ride).
    void expectPoseStruckAndPaid(const PoseCase& c, int jumps = 1) {
        EXPECT_EQ(car->typePose, c.pose);
        EXPECT_TRUE(achieve->isActiveState("pose" + std::to_string(c.pose)));
        EXPECT_EQ(counter("poses"), jumps);
        ASSERT_EQ(combos->comboPlayingList.size(), 2u);
        EXPECT_EQ(combos->comboPlayingList[1], AnimatorCharacteres::poseTrick(c.pose));
        ASSERT_TRUE(runUntil([&] { return landed(); }, 1200));
        EXPECT_EQ(nuts->paid, std::vector<int>(static_cast<std::size_t>(jumps), c.points));
    }
};

}  // namespace

TEST_P(SwipedPose, ASwipeInTheAirStrikesThePoseAndTheLandingPaysIt) {
    const PoseCase c = GetParam();
    ride([&] { addRiders(false, false); });
    run(30);
    ASSERT_TRUE(jumpHigh());
    const Vector2 from{500, 500};
    const Vector2 to = from + c.swipe * (car->distancePose + 20);
    touchDown(from);
    run(1);
    touchMove(to);
    run(1);
    touchUp(to);
    run(1);
    expectPoseStruckAndPaid(c);
}

// The arrow keys and W A S D are the swipe for a keyboard: in the air they strike the same
// poses; on the ground, where a swipe cannot strike one, they do nothing.
TEST_P(SwipedPose, AStrokeKeyInTheAirStrikesThePoseAndTheLandingPaysIt) {
    const PoseCase c = GetParam();
    ride([&] { addRiders(false, false); });
    run(30);
    input->press(frames, c.arrow);
    run(2);
    EXPECT_EQ(counter("poses"), 0) << "no pose on the ground";
    EXPECT_TRUE(combos->comboPlayingList.empty());
    int jumps = 0;
    for (engine::KeyCode key : {c.arrow, c.letter}) {
        SCOPED_TRACE(static_cast<int>(key));
        run(30);
        ASSERT_TRUE(jumpHigh());
        input->press(frames, key);
        run(2);
        expectPoseStruckAndPaid(c, ++jumps);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ride, SwipedPose,
    ::testing::Values(PoseCase{{0, 1}, 0, 50, engine::KeyCode::UpArrow, engine::KeyCode::W},
                      PoseCase{{0, -1}, 1, 60, engine::KeyCode::DownArrow, engine::KeyCode::S},
                      PoseCase{{-1, 0}, 2, 70, engine::KeyCode::LeftArrow, engine::KeyCode::A},
                      PoseCase{{1, 0}, 3, 80, engine::KeyCode::RightArrow, engine::KeyCode::D}));

TEST_F(RideRiders, TheKeyCarrierIsSentAheadAndCaughtForAKey) {
    save->keyProbability = 100;
    ride([&] {
        addRunEnd();
        addRiders(false, false);
        auto& screen = world.createObject("ScreenKey");
        screen.setActive(false);
        scene->ScreenKey = &screen;
        keyRunner->offsetCreation = 0;
    });
    runners->currentTimeToIncrease = 0.5f;  // the first draw soon
    const int keys = save->keys;
    ASSERT_TRUE(runUntil([&] { return runners->isKeyActive; }, 120)) << "drawn";
    const int chance = save->keyProbability;
    EXPECT_TRUE(shown(keyRunner));
    EXPECT_GT(keyRunner->transform().position().x, x() + 100) << "well ahead of the cart";
    ASSERT_TRUE(runUntil([&] { return !runners->isKeyActive; }, 3000)) << "caught up with";
    EXPECT_EQ(save->keys, keys + 1);
    EXPECT_EQ(save->keyProbability, chance - 50) << "each key caught lowers the chance of the next";
    EXPECT_TRUE(scene->ScreenKey->activeSelf());
    EXPECT_FALSE(shown(keyRunner));
    EXPECT_EQ(car->numCharactersInCar, 0) << "the carrier does not board";
}
