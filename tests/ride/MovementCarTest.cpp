// The cart's rules taken one at a time: the landing judgement and its counts, the carts'
// own values, the tutorial hooks and the guards of its arithmetic.
#include <cmath>
#include <set>
#include <string>

#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "ride/UITutorial.h"
#include "tests/play/CartScene.h"

using cart_test::CartScene;

namespace {

// A cart set up far from any ground, for calling its rules directly.
class CartRules : public CartScene {
protected:
    void SetUp() override {
        CartScene::SetUp();
        makeCart({0, 100, 0}, /*kinematic=*/true);
        run(1);
        endStartTurbo();
        nuts->paid.clear();
    }
    // A jump with a half turn in the combo manager, so that a good landing pays 20.
    void primeJump() {
        combos->setCombo(ComboEnum::CE_JUMP);
        combos->setDegrees(200);
    }
};

struct LandingCase {
    float heading, spun;
    bool onRope, grinding;
    bool good, stalls, turbo;
};

class Landing : public CartRules, public ::testing::WithParamInterface<LandingCase> {};

struct CountCase {
    float spun;
    float turns, degrees;
};

class SpinCount : public CartRules, public ::testing::WithParamInterface<CountCase> {};

}  // namespace

TEST_P(Landing, TheHeadingDecidesAGoodOrABadLanding) {
    const LandingCase c = GetParam();
    primeJump();
    car->currentAngleY = c.heading;
    car->currentRotationCarY = c.spun;
    car->touchRope = c.onRope;
    car->carInRope = c.grinding;
    car->checkInvencibilityAndSpeed();

    EXPECT_EQ(!nuts->paid.empty(), c.good) << "a good landing pays the combo";
    EXPECT_EQ(car->touchObjects, c.stalls);
    EXPECT_EQ(car->collisionObstacles, c.stalls);
    EXPECT_EQ(car->isInvoking("acelerateCar"), c.stalls);
    EXPECT_EQ(data->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY_TURNCAR), c.turbo);
    EXPECT_EQ(car->currentRotationCarY, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cart, Landing,
    ::testing::Values(
        // Straight, front or back: good unless the spin stopped part-way.
        LandingCase{10, 0, false, false, true, false, false}, LandingCase{10, 100, false, false, false, false, false},
        LandingCase{350, 170, false, false, true, false, false}, LandingCase{170, 180, false, false, true, false, false},
        LandingCase{39.9f, 0, false, false, true, false, false},
        // A whole turn starts the turn-turbo.
        LandingCase{10, 330, false, false, true, false, true}, LandingCase{10, 320, false, false, true, false, false},
        // Sideways: bad, and the cart stalls with nobody to throw out; on a rope it only counts bad.
        LandingCase{75, 0, false, false, false, true, false}, LandingCase{250, 0, false, false, false, true, false},
        LandingCase{75, 0, true, true, false, false, false},
        // Between the windows: good only while grinding.
        LandingCase{50, 0, false, false, false, false, false}, LandingCase{50, 0, true, true, true, false, false},
        LandingCase{40, 0, false, false, false, false, false}, LandingCase{60, 0, false, false, false, false, false},
        LandingCase{90, 0, false, false, false, false, false}, LandingCase{300, 0, false, false, false, false, false}));

TEST_P(SpinCount, TheLandingCountsHalfTurnsAndWholeTurns) {
    const CountCase c = GetParam();
    car->currentAngleY = 0;
    car->currentRotationCarY = c.spun;
    car->changeCharactersPosition();
    car->checkInvencibilityAndSpeed();
    EXPECT_EQ(counter("turns"), c.turns);
    EXPECT_EQ(counter("degrees"), c.degrees);
}

INSTANTIATE_TEST_SUITE_P(Cart, SpinCount,
                         ::testing::Values(CountCase{350, 1, 360}, CountCase{300, 0, 180}, CountCase{130, 0, 0},
                                           CountCase{131, 0, 180}, CountCase{700, 2, 720}, CountCase{720, 2, 720},
                                           CountCase{0, 0, 0}));

TEST_F(CartRules, TheFacingAtTheLandingTurnsTheWheelsAndTheReverseState) {
    car->currentAngleY = 180;
    car->changeCharactersPosition();
    EXPECT_EQ(car->currentPosition, MovementCar::CD_BACK);
    EXPECT_EQ(car->directionRotationWheels, -1);
    EXPECT_TRUE(achieve->isActiveState("reverse"));
    car->currentAngleY = 300;
    car->changeCharactersPosition();
    EXPECT_EQ(car->currentPosition, MovementCar::CD_FRONT);
    EXPECT_EQ(car->directionRotationWheels, 1);
    EXPECT_FALSE(achieve->isActiveState("reverse"));
}

TEST_F(CartRules, AFallThatOutlastsSevenTenthsOfASecondSmashes) {
    car->Ascendent = true;
    car->saveValueJump = 1e9f;  // the ground is already closer than at the top
    car->keepValueJump();
    EXPECT_FALSE(car->Ascendent);
    runSeconds(0.65f);
    EXPECT_FALSE(car->breakObstacles);
    runSeconds(0.1f);
    EXPECT_TRUE(car->breakObstacles);
    EXPECT_TRUE(streaks->activeSelf());
}

TEST_F(CartRules, ARiderIsThrownOutWhenThereIsOneElseTheCartStalls) {
    car->numCharactersInCar = 2;
    riders->characterOutCar = PR_TULI;
    data->AddPowerUpOfType(DataGame::PT_SECOND_CHARACTER, 0);
    car->animationOutCar();
    EXPECT_EQ(car->numCharactersInCar, 1);
    EXPECT_FALSE(data->isPowerUpActive(DataGame::PT_SECOND_CHARACTER));
    EXPECT_EQ(combos->numberCharacters, 2);
    EXPECT_EQ(counter("loseTuli"), 1);
    EXPECT_FALSE(car->touchObjects);

    // A conductor that names a rider when none is aboard leaves the count at none.
    car->numCharactersInCar = 0;
    riders->characterOutCar = PR_WADO;
    car->animationOutCar();
    EXPECT_EQ(car->numCharactersInCar, 0);
    EXPECT_EQ(combos->numberCharacters, 1);

    riders->characterOutCar = PR_KIPU;
    car->animationOutCar();
    EXPECT_TRUE(car->touchObjects);
    EXPECT_TRUE(car->collisionObstacles);
}

TEST_F(CartRules, TutorialHintsAreAskedForOnceAndOnlyWhereAPanelCanShowThem) {
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    save->tutorialState = 0;
    car->ShowGrindeoTuto();
    EXPECT_EQ(save->tutorialState, 0) << "no panel in the scene: the hint waits";
    world.createObject("Tutorial").addComponent<UITutorial>();
    car->ShowGrindeoTuto();
    car->ShowTurnTuto();
    EXPECT_EQ(save->tutorialState, TutorialData::GRINDEA | TutorialData::GIRO);
    car->ShowTurnTuto();
    EXPECT_EQ(save->tutorialState, TutorialData::GRINDEA | TutorialData::GIRO);
}

TEST_F(CartRules, TheMudCrawlAndTheRiderSpeedNeverDivideByZero) {
    car->incrementVelocityPool = -8;
    car->startVelocityPool();
    EXPECT_EQ(car->velocityPool, 0);
    car->incrementVelocityPool = 2;
    car->startVelocityPool();
    EXPECT_FLOAT_EQ(car->velocityPool, data->minSpeed() / 10);

    data->setMinSpeed(0);
    EXPECT_FLOAT_EQ(car->getVelocityCharacteres(), 0.7f);
}

TEST_F(CartScene, EveryCartOfTheGarageHasItsOwnValues) {
    engine::Resources& content = world.resources();
    std::set<std::string> seen;
    MovementCarValues shopping;
    for (int chosen = 0; chosen < 8; ++chosen) {
        SCOPED_TRACE(chosen);
        const std::string path = MovementCar::carValuesResource(chosen);
        auto text = content.loadText(path);
        ASSERT_TRUE(text) << path;
        MovementCarValues v;
        ASSERT_TRUE(engine::json::overlay(v, *text, path));
        seen.insert(engine::json::write(v));
        EXPECT_EQ(v.SoundCrashCar.size(), 5u);
        EXPECT_GT(v.incrementNuts, 0);
        EXPECT_GT(v.acelerationTimeCar, 0);
        if (chosen == 0) shopping = v;
    }
    EXPECT_EQ(seen.size(), 8u) << "no two carts alike";
    EXPECT_EQ(MovementCar::carValuesResource(99), MovementCar::carValuesResource(0));

    auto load = [&](int chosen) {
        MovementCarValues v;
        engine::json::overlay(v, *content.loadText(MovementCar::carValuesResource(chosen)));
        return v;
    };
    // Each cart is known by what it does best.
    EXPECT_GT(load(3).minSpeedCar, load(1).minSpeedCar);            // the racer is fastest
    EXPECT_GT(load(4).forceJump, load(7).forceJump);                // the angry cart jumps highest
    EXPECT_GT(load(2).valueRotationCar, load(7).valueRotationCar);  // the whirler spins fastest
    EXPECT_GT(load(7).incrementPoses, load(2).incrementPoses);      // gold pays the best poses
    EXPECT_LT(load(5).timeAcelrationPool, shopping.timeAcelrationPool);  // the tin cart is best in mud
}

TEST_F(CartScene, ABadCartFileChangesNothing) {
    makeCart({0, 100, 0}, true);
    const float speed = car->minSpeedCar;
    EXPECT_FALSE(car->loadCarValues("{\"minSpeedCar\": 99, \"timeTouchTrunk\": \"soon\"}"));
    EXPECT_EQ(car->minSpeedCar, speed);
    EXPECT_TRUE(car->loadCarValues("{\"minSpeedCar\": 7}"));
    EXPECT_EQ(car->minSpeedCar, 7);
}
