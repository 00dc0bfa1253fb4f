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
#include "engine/audio/AudioClip.h"
#include "tests/play/CartScene.h"

using cart_test::CartScene;

namespace {
// Checks how a newly built cart takes its values from the saved choice and links itself to the
// run's other objects, and how its engine sound follows the start turbo. The save's values go in
// before the cart is made, because some are read as it wakes. Links and effects are checked after
// the first frame. Unlike the riding tests, these leave the start turbo alone, since its start and
// end are part of what is checked.
class CartSetUp : public CartScene {};
}  // namespace

TEST_F(CartSetUp, TheChosenCartBringsItsValuesAndEveryActorFollowsIt) {
    // The gold cart (number 6, seventh in the garage's list).
    SGamePackageSaveNew::GetInstance()->currentCar = 6;
    // currentCar counts from 0 and this choice from 1, so 6 and 7 name the same cart.
    permanentVariables::GetInstance()->setChooseCar(7);
    permanentVariables::GetInstance()->setDistance(120);
    // A copy, not a reference: the cart adds its bonuses to data->baseData itself, and the checks
    // below need the values from before.
    const DataGame::BaseData base = data->baseData;

    // None of these objects is given the cart here, so each link found after the first frame was
    // made by the set-up.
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
    // These three can only be set once the cart exists, and must be in place before the first
    // frame, which hands them on.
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

namespace {

// 2205 samples at 22050 a second on one channel make a clip of a tenth of a second.
std::shared_ptr<engine::AudioClip> loopClip(const char* name) {
    return std::make_shared<engine::AudioClip>(name, std::vector<float>(2205, 0.1f), 1, 22050);
}

}  // namespace

// The start turbo switches the engine player to the turbo's loop only while a turbo runs: a
// start turbo never bought has no time, nothing would ever switch the loop back, and the
// turbo's sound would drone through the whole ride.
TEST_F(CartSetUp, TheTurboLoopSoundsOnlyWhileAStartTurboRuns) {
    struct Case {
        int startTurboLevel;
        bool turbo;
    };
    // Level -1 stands for a start turbo never bought, and 0 for its first level.
    for (const Case c : {Case{-1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.startTurboLevel);
        SGamePackageSaveNew::GetInstance()->startTurboLevel = c.startTurboLevel;
        ground();
        makeCart();
        auto engineLoop = loopClip("engine");
        auto turboLoop = loopClip("turbo");
        // Both loops are set before the first frame, since that frame already picks which one
        // plays.
        car->AudioCarrito = engineLoop;
        car->AudioCarritoTurbo = turboLoop;
        run(1);
        auto* player = body->getComponent<engine::AudioSource>();
        ASSERT_NE(player, nullptr);
        // This compares the clip objects themselves, so the two loops differ although their
        // samples are equal.
        EXPECT_EQ(player->clip(), c.turbo ? turboLoop : engineLoop);
        EXPECT_TRUE(player->isPlaying());
        EXPECT_EQ(flames->activeSelf(), c.turbo);
        // 210 frames, half a second past the turbo's end; without a turbo, the same wait shows
        // that the loop stays as it was.
        runSeconds(3.5f);  // the first level's start turbo lasts three seconds
        EXPECT_EQ(player->clip(), engineLoop) << "the engine's own loop once no turbo runs";
        EXPECT_FALSE(flames->activeSelf());
        // The holder carries the whole cart, so the next case starts with a new one; the ground
        // stays.
        world.destroy(*holder);
        run(1);
    }
}
