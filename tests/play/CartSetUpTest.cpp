// The cart's set-up: the values of the cart chosen in the garage, and the run's actors wired
// to the cart.
#include "progress/permanentVariables.h"
#include "ride/DemoScene.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/BulletTime.h"
#include "ride/Magnetism.h"
#include "ride/ManagerLevelMeters.h"
#include "ride/ManagerPowerUps.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCamera.h"
#include "tests/play/CartScene.h"

using cart_test::CartScene;

namespace {
class CartSetUp : public CartScene {};
}  // namespace

TEST_F(CartSetUp, TheChosenCartBringsItsValuesAndEveryActorFollowsIt) {
    // The gold cart (number 6, seventh in the garage's list).
    SGamePackageSaveNew::GetInstance()->currentCar = 6;
    permanentVariables::GetInstance()->setChooseCar(7);
    permanentVariables::GetInstance()->setDistance(120);
    const DataGame::BaseData base = data->baseData;

    auto& managers = world.createObject("ManagerPowerUps");
    auto& powerUps = managers.addComponent<ManagerPowerUps>();
    auto& magnet = managers.addComponent<Magnetism>();
    auto& slowMotion = managers.addComponent<BulletTime>();
    auto& meters = world.createObject("Meters").addComponent<ManagerLevelMeters>();
    auto& runners = world.createObject("Runners").addComponent<ManagerCharacterRunning>();
    auto& scene = world.createObject("DemoScene").addComponent<DemoScene>();
    auto& camera = world.createObject("CameraRig").addComponent<MovementCamera>();
    auto& aliens = world.createObject("Aliens").addComponent<MovementAliens>();
    aliens.followAliens = false;

    ground();
    makeCart();
    auto& magnetOnCart = world.createObject("Magnet", &body->transform());
    car->gameObjectMagnet = &magnetOnCart;
    car->containerCamera = &camera;
    car->aliensAnimation = &aliens;
    EXPECT_EQ(car->incrementPoses, 1.8f) << "the gold cart's values are read when it wakes";
    run(1);

    EXPECT_EQ(data->baseData.minSpeed, base.minSpeed + 8);
    EXPECT_EQ(data->baseData.forceJump.y, base.forceJump.y + 341);
    EXPECT_EQ(data->baseData.rotationCar, base.rotationCar + 50);
    EXPECT_EQ(car->lastDistance, 120);
    EXPECT_EQ(combos->pointsMultiplier, 1.8f);
    EXPECT_EQ(nuts->nutsMultiplier, 1.5f);
    EXPECT_EQ(powerUps.increment_BULLET, 3);
    EXPECT_EQ(powerUps.increment_INVENCIVILITY, 3);
    EXPECT_EQ(powerUps.increment_MAGNETISM, 3);
    EXPECT_EQ(powerUps.thrusters.get(), flames);
    EXPECT_EQ(powerUps.magnetism.get(), &magnetOnCart);
    EXPECT_EQ(powerUps.car.get(), body);
    EXPECT_EQ(powerUps.turbo.get(), body) << "the manager took the cart's controller";
    EXPECT_EQ(magnet.target.get(), &magnetOnCart);
    EXPECT_EQ(slowMotion.car.get(), body);
    EXPECT_EQ(meters.car.get(), body);
    EXPECT_EQ(runners.car.get(), body);
    EXPECT_EQ(scene.car.get(), body);
    EXPECT_EQ(camera.target.get(), &body->transform());
    EXPECT_EQ(camera.movementCar.get(), body);
    EXPECT_EQ(aliens.car.get(), body);
    EXPECT_FALSE(streaks->activeSelf());
    EXPECT_EQ(physics.gravity(), engine::Vector3(0, -data->forceDownImpulse(), 0));
}
