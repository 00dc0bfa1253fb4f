/*
 * Runs the track's power-ups from purchase to the end of their effect. Those bought count down in
 * game time; when one is due, its activePowerUp searches the prop pool for a place at least 50
 * units ahead of the cart and puts the pickup there, replacing an obstacle or hanging over a ramp.
 * Touching the pickup, or calling startPowerUp directly, starts the effect, and its end frees the
 * catalogue entry to count down again. The fixture wires manager, effects, pickups and pool to one
 * moving cart, and the tests read the results from the shared catalogue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "ride/BulletTime.h"
#include "ride/Magnetism.h"
#include "ride/ManagerPowerUps.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCamera.h"
#include "ride/PropPlacer.h"
#include "ride/Settings.h"
#include "ride/TerrainDisplayer.h"
#include "ride/activePowerUp.h"
#include "services/SSoundManager.h"
#include "tests/ride/RunActorsFixture.h"

using engine::Vector3;
using PT = DataGame::powerUpType;

namespace {

class ManagerPowerUpsTest : public run_test::RunActorsTest {
public:
    // Members are built in the order they are declared, so the cart must come before the flames
    // and the magnet that hang on it, and managerObject before its three components.
    engine::GameObject& floor = ground();
    engine::GameObject& car = cart({0, 1, 0}, {45, 0, 0});
    engine::GameObject& flames = world.createObject("Thrusters", &car.transform());
    engine::GameObject& shownMagnet = world.createObject("Magnet", &car.transform());
    engine::GameObject& managerObject = world.createObject("ManagerPowerUps");
    Magnetism& magnet = managerObject.addComponent<Magnetism>();
    BulletTime& slowMotion = managerObject.addComponent<BulletTime>();
    ManagerPowerUps& manager = managerObject.addComponent<ManagerPowerUps>();
    engine::GameObject& sparkleObject = world.createObject("NutParticles");
    engine::ParticleSystem& sparkle = sparkleObject.addComponent<engine::ParticleSystem>();
    // The track's props come from the prop placer's pool; the displayer itself stays idle.
    engine::GameObject& displayerObject = world.createObject("TerrainDisplayer");
    TerrainDisplayer& displayer = addIdle<TerrainDisplayer>(displayerObject);
    PropPool* pool = nullptr;

    // The object is switched off before the component is added, so T is there to be read but gets
    // no frames of its own.
    template <class T> T& addIdle(engine::GameObject& go) {
        go.setActive(false);
        return go.addComponent<T>();
    }

    ManagerPowerUpsTest() {
        // As the displayer is idle, its placer is made by hand. The raw pool pointer stays good
        // only as long as propPlacer is not replaced.
        displayer.propPlacer = PropPlacer::Create(Settings{}, world.random());
        pool = displayer.propPlacer->pool.get();
        // Stopped and emptied so that a sparkle seen playing in a test can only come from a pickup
        // being touched.
        sparkle.playOnAwake = false;
        sparkle.stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        flames.setActive(false);
        shownMagnet.setActive(false);
        manager.car = car;
        manager.selectTuro();
        manager.thrusters = flames;
        manager.magnetism = shownMagnet;
        magnet.target = shownMagnet;
        slowMotion.car = car;
        for (PT type : {DataGame::PT_TURBO_INVENCIBILITY, DataGame::PT_BULLET_TIME, DataGame::PT_MAGNETISM}) {
            auto& pickup = world.createObject(std::string("Pickup ") + DataGame::powerUpTypeName(type));
            auto& volume = pickup.addComponent<engine::SphereCollider>();
            volume.isTrigger = true;
            // Obstacles mostly sit at y 1 and pickups hang up to 6 above them, so a pickup's
            // centre can be at y 7, six above the cart's starting height.
            volume.radius = 6;  // reaches down to the cart from the pickup's height
            auto& p = pickup.addComponent<activePowerUp>();
            p.type = type;
            p.ps = sparkle;
            p.terrain = displayer;
            pickup.setActive(false);
            dataGame->getPowerUp(type)->setPickup(&pickup);
        }
    }
    DataGame::PowerUpBase& entry(PT type) { return *dataGame->getPowerUp(type); }
    engine::GameObject& pickup(PT type) { return *entry(type).pickup(); }
    const std::vector<std::string>& cartCalls() { return controller(car).calls; }
    // A prop put on the track through the pool, cloned from a prefab of that tag.
    engine::GameObject& placed(const std::string& tag, Vector3 at) {
        // This is a reference to the pointer, so the first call stores the new prefab in the
        // fixture and later calls clone it again. A tag other than ramps uses the obstacle prefab,
        // which keeps the tag it was first made with, so a third tag would need a prefab of its
        // own.
        engine::GameObject*& prefab = tag == "ramps" ? rampPrefab : obstaclePrefab;
        if (!prefab) {
            prefab = &world.createPrefab("pref_" + tag);
            prefab->setTag(tag);
            prefab->addComponent<engine::BoxCollider>().isTrigger = true;
        }
        return pool->Add(*prefab, at, 0, prefab->name(), false, false, false, nullptr);
    }
    // Finds the entry by the prop's address. Taken obstacles stay in the list with IsSpawned
    // false, so they can still be looked up after a pickup has replaced them.
    const PropPool::Entry& entryOf(const engine::GameObject& prop) {
        for (const PropPool::Entry& e : pool->Entries)
            if (e.Prop.get() == &prop) return e;
        throw std::runtime_error("not in the pool");
    }
    // Obstacles every `every` units along the track.
    void obstacles(float from, float to, float every) {
        for (float x = from; x <= to; x += every) placed("obstacle", {x, 1, 0});
    }
    engine::GameObject* obstaclePrefab = nullptr;
    engine::GameObject* rampPrefab = nullptr;
    int count(const std::string& call) { return static_cast<int>(std::count(cartCalls().begin(), cartCalls().end(), call)); }
};

TEST_F(ManagerPowerUpsTest, OnlyBoughtPowerUpsTakePartEachCountingDownFromItsLevel) {
    // The arguments are the levels of turbo, slow motion and magnet, with -1 for not bought. The
    // list comes out with the magnet first, not in this order.
    buy(1, -1, 0);
    frames(1);
    ASSERT_EQ(manager.powerUps.size(), 2u);
    EXPECT_EQ(manager.powerUps[0]->type, DataGame::PT_MAGNETISM);
    EXPECT_EQ(manager.powerUps[1]->type, DataGame::PT_TURBO_INVENCIBILITY);
    // The manager works on the catalogue entries themselves.
    EXPECT_EQ(manager.powerUps[0].get(), dataGame->getPowerUp(DataGame::PT_MAGNETISM).get());
    // One frame is already taken off, since the countdown starts in the same frame that fills the
    // list.
    EXPECT_NEAR(manager.powerUps[0]->currentSpawnTime, 25 - 1.0f / 60, 1e-4f);
    EXPECT_NEAR(manager.powerUps[1]->currentSpawnTime, 20 - 1.0f / 60, 1e-4f);
}

TEST_F(ManagerPowerUpsTest, APowerUpThatIsNotBoughtIsNeverPlaced) {
    buy(-1, -1, -1);
    obstacles(100, 4000, 100);
    placed("ramps", {500, 0, 0});
    // 45 s is well past the 25 s and 20 s intervals of the test above, and obstacles still lie
    // ahead of the cart, so nothing but the missing purchase holds the pickups back.
    seconds(45);
    EXPECT_TRUE(manager.powerUps.empty());
    for (PT type : {DataGame::PT_TURBO_INVENCIBILITY, DataGame::PT_BULLET_TIME, DataGame::PT_MAGNETISM})
        EXPECT_FALSE(pickup(type).activeSelf());
}

TEST_F(ManagerPowerUpsTest, TheMagnetTakesTheFirstObstacleFiftyAheadOnceItsTimeIsUp) {
    buy(-1, -1, 0);
    obstacles(100, 3000, 100);
    seconds(24.9f);
    EXPECT_FALSE(pickup(DataGame::PT_MAGNETISM).activeSelf());
    EXPECT_FALSE(entry(DataGame::PT_MAGNETISM).isSpawned());
    const float cartX = car.transform().position().x;
    seconds(0.2f);
    ASSERT_TRUE(entry(DataGame::PT_MAGNETISM).isSpawned());
    const Vector3 at = pickup(DataGame::PT_MAGNETISM).transform().position();
    EXPECT_TRUE(pickup(DataGame::PT_MAGNETISM).activeSelf());
    // The obstacle it replaced is the first at or beyond cart + 50, and it is gone.
    const float expectedX = std::ceil((cartX + 50) / 100) * 100;
    // cartX was read at 24.9 s, about 0.1 s early. At 45 units a second the cart is then near
    // 1120, and 1120 + 50 = 1170 rounds up to 1200; the 4.5 units it still drives do not change
    // that.
    EXPECT_FLOAT_EQ(at.x, expectedX);
    EXPECT_TRUE(at.y == 1 + 2 || at.y == 1 + 4 || at.y == 1 + 6) << at.y;
    for (const PropPool::Entry& e : pool->Entries)
        if (e.Prop->transform().position().x == at.x) {
            EXPECT_FALSE(e.IsSpawned);
            EXPECT_FALSE(e.Prop->activeSelf());
        }
    // The next placement waits for the pickup to be used and relaunched.
    EXPECT_EQ(entry(DataGame::PT_MAGNETISM).currentSpawnTime, 25);
}

TEST_F(ManagerPowerUpsTest, CountdownsRunInScaledTime) {
    buy(-1, -1, 0);
    obstacles(100, 3000, 100);
    frames(1);
    engine::Time::setTimeScale(0.5f);
    // At half speed the 25 s take 50 s of real time: after 49.8 s about 24.9 have been counted,
    // after 50.1 s about 25.05.
    seconds(49.8f);
    EXPECT_FALSE(entry(DataGame::PT_MAGNETISM).isSpawned());
    seconds(0.3f);
    EXPECT_TRUE(entry(DataGame::PT_MAGNETISM).isSpawned());
}

TEST_F(ManagerPowerUpsTest, WithoutAnObstacleFarEnoughAheadTheTurboIsTriedAgainEveryTwoSeconds) {
    buy(2, -1, -1);
    seconds(10.1f);
    EXPECT_FALSE(entry(DataGame::PT_TURBO_INVENCIBILITY).isSpawned());
    EXPECT_GT(entry(DataGame::PT_TURBO_INVENCIBILITY).currentSpawnTime, 1.8f);
    // Too close to count, then one far enough: taken at the next try.
    const float x = car.transform().position().x;
    // In 0.5 s the cart moves about 22 units, so cart + 50 lies near x + 72, past this obstacle.
    // The retry comes about 2 s after the failed try, when the one at x + 300 is still far enough
    // ahead.
    placed("obstacle", {x + 60, 1, 0});
    auto& far = placed("obstacle", {x + 300, 1, 0});
    seconds(0.5f);
    EXPECT_FALSE(entry(DataGame::PT_TURBO_INVENCIBILITY).isSpawned());  // the near one is behind cart + 50 now
    seconds(1.6f);
    EXPECT_TRUE(entry(DataGame::PT_TURBO_INVENCIBILITY).isSpawned());
    EXPECT_FALSE(far.activeSelf());
    EXPECT_FALSE(entryOf(far).IsSpawned);
    EXPECT_FLOAT_EQ(pickup(DataGame::PT_TURBO_INVENCIBILITY).transform().position().x, x + 300);
}

TEST_F(ManagerPowerUpsTest, PickupHeightsComeFromTheCatalogue) {
    frames(1);
    // Only what the pool has on the track counts: an obstacle of the scene outside it does not.
    prop("stray", "obstacle", {60, 2, 0});
    std::set<float> magnetHeights;
    std::set<float> turboHeights;
    // init is called directly, without the countdown. Each round takes its obstacles off the
    // track, so the next has just one candidate. Forty rounds make a missed height very unlikely:
    // with an even pick among three, the odds are about 3 x (2/3)^40.
    for (int i = 0; i < 40; ++i) {
        auto& o = placed("obstacle", {100.0f + static_cast<float>(i), 2, 0});
        auto* placer = pickup(DataGame::PT_MAGNETISM).getComponent<activePowerUp>();
        ASSERT_TRUE(placer->init(manager, entry(DataGame::PT_MAGNETISM), {50, 0, 0}));
        EXPECT_FALSE(o.activeSelf());
        EXPECT_FALSE(entryOf(o).IsSpawned);
        EXPECT_EQ(pickup(DataGame::PT_MAGNETISM).transform().position().x, 100.0f + static_cast<float>(i));
        magnetHeights.insert(pickup(DataGame::PT_MAGNETISM).transform().position().y - 2);

        placed("obstacle", {100.0f + static_cast<float>(i), 2, 0});
        placer = pickup(DataGame::PT_TURBO_INVENCIBILITY).getComponent<activePowerUp>();
        ASSERT_TRUE(placer->init(manager, entry(DataGame::PT_TURBO_INVENCIBILITY), {50, 0, 0}));
        turboHeights.insert(pickup(DataGame::PT_TURBO_INVENCIBILITY).transform().position().y - 2);
    }
    // Fixed: one of the listed heights; random: anywhere between the first two.
    EXPECT_EQ(magnetHeights, (std::set<float>{2, 4, 6}));
    EXPECT_GT(turboHeights.size(), 10u);
    EXPECT_GE(*turboHeights.begin(), 3);
    EXPECT_LE(*turboHeights.rbegin(), 6);

    // Slow motion hangs over a ramp ahead, which stays.
    placed("ramps", {40, 0, 0});
    // The ramp at x 40 lies before the limit of 50 and is passed over. The pickup goes 15 further
    // along than this one and 7 above it: 200 + 15 and 5 + 7.
    auto& ramp = placed("ramps", {200, 5, 1});
    auto* placer = pickup(DataGame::PT_BULLET_TIME).getComponent<activePowerUp>();
    ASSERT_TRUE(placer->init(manager, entry(DataGame::PT_BULLET_TIME), {50, 0, 0}));
    EXPECT_EQ(pickup(DataGame::PT_BULLET_TIME).transform().position(), (Vector3{215, 12, 1}));
    EXPECT_TRUE(ramp.activeSelf());
    EXPECT_TRUE(entryOf(ramp).IsSpawned);

    // A pickup of another kind has no place on the track.
    placer->type = DataGame::PT_FIRST_CHARACTER;
    EXPECT_FALSE(placer->init(manager, entry(DataGame::PT_BULLET_TIME), {50, 0, 0}));
}

TEST_F(ManagerPowerUpsTest, DrivingThroughTheTurboStartsItAndItStopsAfterItsTimePlusTheCartsSeconds) {
    buy(2, -1, -1);
    // Added to the catalogue's 6 s, this makes the effect last 7.5 s: at 6.1 s the flames must
    // still burn, at 7.6 s they must be out.
    manager.increment_INVENCIVILITY = 1.5f;
    auto& aliens = world.createObject("Aliens").addComponent<MovementAliens>();
    obstacles(500, 2000, 100);
    seconds(10.1f);
    ASSERT_TRUE(entry(DataGame::PT_TURBO_INVENCIBILITY).isSpawned());
    engine::GameObject& p = pickup(DataGame::PT_TURBO_INVENCIBILITY);
    ASSERT_FALSE(sparkle.isPlaying());
    // The limit of 600 frames makes a pickup the cart misses fail the test instead of looping for
    // ever.
    int s = 0;
    while (p.activeSelf() && s++ < 600) frames(1);
    ASSERT_FALSE(p.activeSelf());
    EXPECT_EQ(cartCalls(), (std::vector<std::string>{"startInvencibilityPowerSpeed 1"}));
    EXPECT_TRUE(flames.activeSelf());
    EXPECT_EQ(aliens.maxVelocity, 75);
    EXPECT_TRUE(dataGame->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY));
    EXPECT_TRUE(sparkle.isPlaying());
    EXPECT_EQ(sparkleObject.transform().position(), p.transform().position());

    // Its tuning ends with the catalogue's 6 s, the effect 1.5 s later.
    seconds(6.1f);
    EXPECT_FALSE(dataGame->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY));
    EXPECT_TRUE(flames.activeSelf());
    seconds(1.5f);
    EXPECT_EQ(count("stopInvencibilityPowerSpeed"), 1);
    EXPECT_FALSE(flames.activeSelf());
    EXPECT_FALSE(entry(DataGame::PT_TURBO_INVENCIBILITY).isSpawned());
    // Counting down again from the level's interval.
    EXPECT_LE(entry(DataGame::PT_TURBO_INVENCIBILITY).currentSpawnTime, 10);
    // The effect ended about 0.1 s ago, so near 9.9 s are left; a lower value would mean the
    // countdown began before the end.
    EXPECT_GT(entry(DataGame::PT_TURBO_INVENCIBILITY).currentSpawnTime, 9.8f);
}

TEST_F(ManagerPowerUpsTest, EachTurboRaisesTheAliensAgainAndAnEarlyStopKeepsTheScheduledOne) {
    buy(0, -1, -1);
    auto& aliens = world.createObject("Aliens").addComponent<MovementAliens>();
    aliens.maxVelocity = 75;  // as with the turn-turbo running
    frames(1);
    manager.startPowerUp(DataGame::PT_TURBO_INVENCIBILITY);
    EXPECT_EQ(aliens.maxVelocity, 85);
    seconds(1);
    manager.stopPowerUpTurbo();  // a puddle ends it early
    EXPECT_EQ(count("stopInvencibilityPowerSpeed"), 1);
    // stopPowerUpTurbo does not cancel the stop scheduled at the start, so the cart gets a second
    // stop call once the turbo's own time has run out, within 4.1 s in all.
    seconds(3.1f);
    EXPECT_EQ(count("stopInvencibilityPowerSpeed"), 2);
}

TEST_F(ManagerPowerUpsTest, SlowMotionHoldsTheTimeScaleAndAFineStepForHalfItsTime) {
    buy(-1, 1, -1);
    manager.increment_BULLET = 1;
    auto& rig = world.createObject("CameraRig");
    auto& lens = world.createObject("Main Camera", &rig.transform());
    auto& camera = rig.addComponent<MovementCamera>();
    camera.cameraMain = &lens.addComponent<engine::Camera>();
    slowMotion.containerCamera = camera;
    frames(1);
    const float normalStep = engine::Time::fixedDeltaTime();
    SSoundManager* sound = SSoundManager::GetInstance();

    manager.startPowerUp(DataGame::PT_BULLET_TIME);  // level 1: scale 0.4, 6 s, +1 s from the cart
    EXPECT_TRUE(camera.bulletTime);
    EXPECT_EQ(slowMotion.oldFixedDeltaTime, normalStep);
    frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.001f);
    seconds(0.55f);  // 0.22 s of game time
    EXPECT_FLOAT_EQ(sound->getPitchFX(), 0.75f);
    EXPECT_FLOAT_EQ(sound->getPitchMusic(), 0.75f);
    // Game timers run slowed: the tuning entry has lost only game seconds.
    seconds(4.5f);  // about 2 s of game time in all
    EXPECT_NEAR(dataGame->bulletTimer(), 4, 0.05f);

    // Pausing stops the hold; resuming brings it back.
    slowMotion.pauseGame(true);
    engine::Time::setTimeScale(0);
    frames(5);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    slowMotion.pauseGame(false);
    engine::Time::setTimeScale(1);
    frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
    EXPECT_TRUE(cartCalls().empty());

    // Half-way (3 s of game time): normal step, the cart's turn-turbo, the scale left as it is.
    seconds(2.6f);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), normalStep);
    EXPECT_EQ(cartCalls(), (std::vector<std::string>{"startInvencibilityPowerSpeed 11"}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
    EXPECT_TRUE(camera.bulletTime);

    // The end, 7 s of game time after the start.
    seconds(9.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
    seconds(0.5f);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), normalStep);
    EXPECT_EQ(sound->getPitchFX(), 1);
    EXPECT_EQ(sound->getPitchMusic(), 1);
    EXPECT_FALSE(camera.bulletTime);
    EXPECT_FALSE(entry(DataGame::PT_BULLET_TIME).isSpawned());
}

TEST_F(ManagerPowerUpsTest, TheMagnetRunsItsTimeShowingTheMagnetOnTheCart) {
    buy(-1, -1, 0);
    manager.increment_MAGNETISM = 1;
    frames(1);
    engine::log::ScopedCapture log(false);
    manager.startPowerUp(DataGame::PT_MAGNETISM);
    EXPECT_TRUE(magnet.isMagnetActive());
    EXPECT_TRUE(shownMagnet.activeSelf());
    // 9 is the magnet's own 8 s at this level plus the extra second set above. The two waits
    // below, 8.9 s and 9.1 s in all, close in on that end from both sides.
    EXPECT_TRUE(log.contains(engine::log::Level::Info, "Empiezo poweup de PT_MAGNETISM 9"));
    seconds(8.9f);
    EXPECT_TRUE(magnet.isMagnetActive());
    seconds(0.2f);
    EXPECT_FALSE(magnet.isMagnetActive());
    EXPECT_FALSE(shownMagnet.activeSelf());
}

TEST_F(ManagerPowerUpsTest, OtherTypesAndUnboughtPowerUpsStartNothing) {
    buy(-1, -1, -1);
    frames(1);
    manager.startPowerUp(DataGame::PT_FIRST_CHARACTER);
    manager.startPowerUp(DataGame::PT_MAGNETISM);  // not bought and no extra seconds: 0
    EXPECT_TRUE(dataGame->activePowerUps.empty());
    EXPECT_FALSE(magnet.isMagnetActive());
    // No stop may be pending either: a start that comes to 0 s leaves no scheduled call behind.
    EXPECT_FALSE(manager.isInvoking());
}

TEST_F(ManagerPowerUpsTest, TheMagnetSparklePlaysForANutOnlyWhileTheMagnetIsShown) {
    auto& cartSparkle = world.createObject("particleMagnet", &shownMagnet.transform());
    auto& ps = cartSparkle.addComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    manager.particlesMagnet = ps;
    frames(1);
    manager.nutRecollectParticle();
    EXPECT_FALSE(ps.isPlaying());
    shownMagnet.setActive(true);
    manager.nutRecollectParticle();
    EXPECT_TRUE(ps.isPlaying());
}

TEST(ManagerPowerUpsContent, ShippedTracksPowerUpsReadAndUnknownTypesAreRefused) {
    engine::World world;
    auto& manager = world.createObject("ManagerPowerUps").addComponent<ManagerPowerUps>();
    ASSERT_TRUE(manager.loadContentFromResource());
    EXPECT_EQ(manager.ArrayPowerUps, (std::vector<PT>{DataGame::PT_MAGNETISM, DataGame::PT_BULLET_TIME,
                                                      DataGame::PT_TURBO_INVENCIBILITY}));
    engine::log::ScopedCapture log(false);
    // The refusal covers the whole list: the stored three stay, not the two given here.
    EXPECT_FALSE(manager.loadContent(R"({"ArrayPowerUps": [3, 40]})"));
    EXPECT_EQ(manager.ArrayPowerUps.size(), 3u);
}

}  // namespace
